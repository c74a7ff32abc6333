#pragma once
// The charge of an item row by allocation (cost centre or physical location) for one month: for
// every day the account computation charged, one row per allocation in force that day, merged into
// periods. The stored account charge of each account period is then shared out among the
// allocation periods inside it in proportion to their values and days, to the cent, so the
// allocations of a fully allocated item add up exactly to its account charge. Not registered: the
// variants supply the tables, the statements and the date from which allocations are used.
#include "legacy/charges/ConsultaReaberta.h"
#include "legacy/charges/nRukDPApurarEncargoBase.h"

#include <optional>
#include <vector>

class TnRukDPApurarEncObjBase : public TnRukDPApurarEncargoBase {
    Q_OBJECT
public:
    explicit TnRukDPApurarEncObjBase(QObject* owner = nullptr);
    ~TnRukDPApurarEncObjBase() override;

    void Executar() override;
    void PrepararSQLs() override;
    void ExcluirEncargoBD() override;
    // The shares of the account charges (see the class comment) in place of charging each
    // allocation's value on its own, which neither adds up nor respects the item's caps.
    void CalcularEncargo() override;

    // ---- supplied by the variants
    virtual QString GetSQL_Insert() { return {}; }
    virtual QString GetSQL_Delete() { return {}; }
    virtual QString GetSQL_Alocacao() { return {}; }
    virtual QString GetSQL_AlocacaoAnterior() { return {}; }
    virtual QDate PegarDataValidaCfg() { return {}; }  // invalid: no limit

    // The item has account charges in the month (they are loaded).
    bool ValidarObjeto() { return ValidarEncCtb(); }
    bool ValidarEncCtb();
    struct ValoresEncCtb {
        double encargo = 0;
        double valorPatrimonio = 0;
        double contaCtb = 0;
        int quantidade = 0;
    };
    // The first account charge covering the day; zeros when none.
    ValoresEncCtb PegarValoresEncCtb(const QDate& dia) const;
    void CarregarEncargosCtb();
    void CarregarAlocacao();
    void CarregarAlocacaoAnterior();
    void EstruturarCalculo();

    SQLDataSet* curAlocacao() const { return m_curAlocacao.dados(); }
    SQLDataSet* curAlocacaoAnt() const { return m_curAlocacaoAnt.dados(); }
    SQLDataSet* FCdsEncargos() const { return m_encargosCtb.dados(); }

protected:
    // The variants' InserirEncargos: every row of cdsEncargo with a company through the insert
    // statement, the allocation code bound to `parametroCodigo`.
    void InserirEncargosAlocacao(const QString& parametroCodigo);

private:
    struct Alocacao {
        QDate data;
        double codigo;
        double valor;
        int quantidade;
    };
    struct EncCtb {
        QDate inicial, final_;
        double encargo, valor, conta;
        int quantidade;
    };
    static std::vector<Alocacao> lerAlocacoes(SQLDataSet& ds);
    SqlParams parametrosItem(bool comFinal) const;
    std::optional<double> ProcurarPercentual(const QDate& dia) const;
    void InserirDia(const QDate& dia, const std::vector<Alocacao>& linhas, std::size_t de, std::size_t ate);

    QString m_sqlInsert;  // sdtEncInsert
    QString m_sqlDelete;  // sdtEncDel
    ConsultaReaberta m_curAlocacao;
    ConsultaReaberta m_curAlocacaoAnt;
    ConsultaReaberta m_encargosCtb;
    std::vector<EncCtb> m_encCtb;
    bool m_encCtbCarregados = false;
    struct Percentual {
        QDate inicial, final_;
        double percentual;
    };
    std::vector<Percentual> m_percentuais;
    // Per day of the month: the sum of the values of the allocations in force and their number.
    double m_somaDia[32] = {};
    int m_linhasDia[32] = {};
};
