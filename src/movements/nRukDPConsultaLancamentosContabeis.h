#pragma once
// "Consulta dos Lançamentos Contábeis": month by month and establishment by establishment, the
// entries the asset posting rules produced — the stored ones where a month has them, else the ones
// the posting service would generate now ("Não contabilizado" / "Não Relacionado") — with their
// assets, rules and cost-centre shares, and the debit and credit totals. Reads only.
#include "process/DMPower.h"

#include <QHash>

class TnClientDataSet;
class TnFrameResultado;
class TnRukLancamento;

class TnRukDPConsultaLancamentosContabeis : public TnDMPowerParamTab {
    Q_OBJECT
public:
    explicit TnRukDPConsultaLancamentosContabeis(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    void AntesConfigurar(TnFrmVisual* form) override;
    void DepoisConfigurar(TnFrmVisual* form) override;
    void Executar() override;

    TnClientDataSet& cdsDados() const { return *m_dados; }
    TnClientDataSet& cdsLancamento() const { return *m_lancamento; }
    TnClientDataSet& cdsDadoBem() const { return *m_bem; }
    TnClientDataSet& cdsDadoGer() const { return *m_ger; }

    struct Totais {
        int lancamentosCredito = 0, lancamentosDebito = 0;
        double credito = 0, debito = 0;
    };
    const Totais& FTotal() const { return m_total; }
    // What the value lines under the tabs show for the entry selected in cdsDados.
    double TotalGerencialSelecionado() const;
    double DiferencaSelecionado() const;

    // The frame the screen draws: the list beside the three tabs and the values under each.
    TnFrameResultado& Frame() const { return *m_frame; }
    // The text of a value widget ("TotalDebContabil").
    QString ValorTotal(const QString& nome) const;

    // Whether a rule text (upper case) belongs to rule kind 1..8 of the filter.
    static bool RegraDoTipo(const QString& regra, int tipo);

private:
    struct TRecRegra {
        QString Regra;
        int Natureza = 1;
    };
    void ProcessarMes(int empresa, int estab, const QDate& ini, const QDate& fim);
    void ListarArmazenados(int empresa, int estab, const QDate& ini, const QDate& fim, const class SQLDataSet& lctos);
    void GerarMes(int empresa, int estab, const QDate& ini);
    bool PassaFiltro(const TnRukLancamento& l);
    const TRecRegra& Regra(int empresa, qint64 conta, int seq);
    void SomarTotal(qint64 debito, qint64 credito, double valor);
    bool GetContabilizaItem(int empresa);
    void CriarFrame();
    void SetValores(const char* nome, const QString& valor);
    void AtualizarTotais();
    void Religar();

    TnClientDataSet *m_dados, *m_lancamento, *m_bem, *m_ger;
    TnFrameResultado* m_frame = nullptr;
    bool m_ligado = false;  // the screen linked the tabs to the list
    bool m_executando = false;  // the values wait for the end of the run
    QHash<QString, TRecRegra> m_regras;
    Totais m_total;
    int FInternalSeq = 1;
    bool FVerificarRegra = false;
    bool FIncluir[9] = {};
    int FOldEmpresa = 0;
    bool FContabilizaItem = false;
};
