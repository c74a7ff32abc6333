#pragma once
// The custom-query generator: a process whose form (TnFrmConfiguradorConsultaPersonalizada) lets a
// person pick registers of the module's catalogue, fields, filters and order, see the SQL and save the
// query under a name. Each saved query then brings its own menu entry, an action of the form's
// action type that the runner registered for that type opens. A module derives from it, names its
// builder in AntesConfigurar and fills the catalogue in DepoisConfigurar.
#include "consulta/ConstrutorConsultaPersonalizada.h"
#include "consulta/FrmConfiguradorConsultaPersonalizada.h"
#include "menu/Action.h"
#include "process/DMPower.h"

#include <QPointer>
#include <functional>
#include <memory>

// The menu action of a saved query.
class TnActionConsultaPersonalizada : public TnAction {
public:
    explicit TnActionConsultaPersonalizada(qint64 codigo);
    qint64 codigoConsulta;
};

// A saved query as stored (RUK_CONSULTAPERSONALIZADA).
struct TnConsultaGravada {
    qint64 codigo = 0;
    QString nome;
    QString classeConfigurador;  // the generator that saved it
    int tipoAction = 0;
    QJsonObject definicao;
};

namespace ConsultasPersonalizadas {
// The saved queries of a generator class, by name.
QList<TnConsultaGravada> Listar(const QString& classeConfigurador);
// The saved query of that code; an nException when there is none.
TnConsultaGravada Ler(qint64 codigo);
// Where every saved query and the generators sit in the menu.
QString Categoria();  // "Consultas\001 Consultas Personalizadas"
}  // namespace ConsultasPersonalizadas

using TnFabricaConstrutor =
    std::function<std::unique_ptr<TnConstrutorConsultaPersonalizada>(TnConsultaPersonalizada* consulta, TnkxPowerParam* params)>;

class TnDPConfiguradorConsultaPersonalizada : public TnDMPowerParam {
    Q_OBJECT
public:
    explicit TnDPConfiguradorConsultaPersonalizada(QObject* owner = nullptr);
    ~TnDPConfiguradorConsultaPersonalizada() override;

    QString GetFormClass() override { return QStringLiteral("TnFrmConfiguradorConsultaPersonalizada"); }
    // One action per query this generator class saved, under ConsultasPersonalizadas::Categoria().
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    // The form's actions go to ActMostrarSQLExecute and to the run (which saves).
    void AntesConfigurar(TnFrmVisual* form) override;
    void DepoisConfigurar(TnFrmVisual* form) override;
    // Builds the SQL of the form's query and puts it on the form, its bound values listed below it.
    virtual void ActMostrarSQLExecute();
    // Saves the form's query under the name typed (pNomeConsulta); a name the generator already
    // saved is refused. Then the menus are told to rebuild.
    void ValidarDado() override;
    void Executar() override;

    // The builder class the generator (and the runner of its queries) use.
    void SetClasseConstrutor(TnFabricaConstrutor fabrica) { m_fabrica = std::move(fabrica); }
    template <class T>
    void SetClasseConstrutor() {
        m_fabrica = [](TnConsultaPersonalizada* c, TnkxPowerParam* p) { return std::make_unique<T>(c, p); };
    }
    std::unique_ptr<TnConstrutorConsultaPersonalizada> CriarConstrutor(TnConsultaPersonalizada* consulta);

    TnFrmConfiguradorConsultaPersonalizada* Form() const { return m_form.data(); }
    // The code of the query the last run saved.
    qint64 CodigoGravado() const { return m_codigoGravado; }

protected:
    QPointer<TnFrmConfiguradorConsultaPersonalizada> m_form;

private:
    TnFabricaConstrutor m_fabrica;
    qint64 m_codigoGravado = 0;
};
