#pragma once
// The runner of saved custom queries: created for an action of the type it was registered for
// (SetActionPowerInfo), it reads the query the action names, checks that every register and field
// it names still exists, builds its SQL with its builder and fills the result grid, which prints and
// exports as every result does. It has no menu action of its own.
#include "consulta/ConstrutorConsultaPersonalizada.h"
#include "process/DMPower.h"

#include <memory>

class TnClientDataSet;
class TnConsultaPersonalizada;

class TnDPConsultaPersonalizada : public TnDMPowerParamGrid {
    Q_OBJECT
public:
    explicit TnDPConsultaPersonalizada(QObject* owner = nullptr, TnAction* action = nullptr);
    ~TnDPConsultaPersonalizada() override;

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    // Makes the builder the runner uses, over its query definition and parameters.
    virtual void CreateContructor();
    void Executar() override;

    // The saved query run: the action's, unless set here.
    void SetCodigoConsulta(qint64 codigo) { m_codigo = codigo; }
    qint64 CodigoConsulta() const;
    TnConsultaPersonalizada& Consulta() const { return *m_consulta; }
    TnClientDataSet& Dados() const { return *m_cds; }
    // The statement of the last run.
    const TnSqlConsulta& SqlExecutado() const { return m_sql; }

protected:
    std::unique_ptr<TnConstrutorConsultaPersonalizada> m_construtor;

private:
    TnConsultaPersonalizada* m_consulta;
    TnClientDataSet* m_cds;
    qint64 m_codigo = 0;
    TnSqlConsulta m_sql;
};
