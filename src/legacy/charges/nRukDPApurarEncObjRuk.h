#pragma once
// The monthly charge of an item row on its own account (PATRIMONIOENCCTB): one row for the whole
// month, or one row a day when the item was acquired in the month, is written off in it or has a
// percentage touching it, the value lowered by the month's write-offs from the day after each and
// limited by the account's charge limit. Callers (the monthly run, the write-off, the transfers)
// create it by name, fill its items, call Executar and read cdsEncargo; it opens no transaction of
// its own inside theirs.
#include "legacy/charges/ConsultaReaberta.h"
#include "legacy/charges/nRukDPApurarEncargoBase.h"

class TnRukDPApurarEncObjRuk : public TnRukDPApurarEncargoBase {
    Q_OBJECT
public:
    explicit TnRukDPApurarEncObjRuk(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;

    void PrepararSQLs() override;
    void InserirEncargos() override;
    void ExcluirEncargoBD() override;
    void Executar() override;

    // An individual run computes only an item whose account takes charges, in the fiscal year.
    bool ValidarObjeto();
    bool ValidarContaCtb();
    bool ValidarDataExerc();
    void CarregarBaixa();
    void EstruturarCalculo();

    SQLDataSet* curBaixas() const { return m_curBaixas.dados(); }

private:
    QString m_sqlInsert;  // sdtEncInsert
    QString m_sqlDelete;  // sdtEncDel
    ConsultaReaberta m_curBaixas;
};
