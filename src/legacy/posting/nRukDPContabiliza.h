#pragma once
// The older model's entry builder: the entries of one event (the month's charge of an item or an
// account, a revaluation, a sale, a loss, the write-off of the charges with a sale or loss) from
// the posting table TABELACTBRUK, with their cost-centre shares. It builds the current model's
// entries (TnRukLancamento) into a group; the group reaches the accounting tables or a file only
// through the current model's repository and destinations. Its entries carry CODIGOORIGEM "IM".
//
// Modes, as the parameters say: individual (the first failing test raises; with pGravarLctoCtb the
// event is written at once, in a transaction of its own when the caller has none), writing (a
// failing test is a line in the error list and the event's entries are dropped; the caller writes
// the group) and generation (entries accumulate, no test).
#include "menu/Action.h"
#include "process/DMPower.h"

#include <QDate>
#include <QHash>
#include <map>
#include <memory>
#include <tuple>

class TGrupoLancamento;
class TnDMListaErro;
class TnRukLancamento;

class TnRukDPContabiliza : public TnDMPowerParam {
    Q_OBJECT
public:
    explicit TnRukDPContabiliza(QObject* owner = nullptr);
    ~TnRukDPContabiliza() override;
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    void Executar() override;

    // One event, as the parameters give it; callers in this subsystem hand it directly.
    struct Evento {
        int empresa = 0, estab = 0;
        QString origem;  // E R V P B
        qint64 item = 0, conta = 0;
        qint64 contaEncargo = -1;  // the item's charge account when the caller read it; -1 read here
        QDate data;
        double valor = 0;
        bool individual = false, gravar = false, porItem = false;
        QString ondeEstou;  // V or P: the sale or loss a charge write-off belongs to
    };
    // What Executar does once the parameters are read.
    void Lancar(const Evento& evento);

    // Where the entries go and where failures are listed; by default the builder's own.
    void SetGrupo(TGrupoLancamento* grupo);
    TGrupoLancamento& Grupo() const { return *m_grupo; }
    void SetListaErro(TnDMListaErro* lista);
    TnDMListaErro& ListaErro() const { return *m_erros; }
    // Forgets the cached table rows, accounts and descriptions (a new run).
    void Reiniciar();

    // Gives the group's entries from `desde` on real transaction numbers (LCTOCTB.TRANSCTB) in
    // place of the run's own numbering; draws one block from the generator.
    static void NumerarTransacoes(TGrupoLancamento& grupo, int desde = 0);

    struct Tabela;

private:
    void LerParametros();
    void LancarAtual();
    // The entries of the current parameters; false (with the reason) when the event has no table row.
    bool GerarLcto(QString& motivo);
    QString Checar(int desde) const;
    TnRukLancamento& NovoLancamento(qint64 debito, qint64 credito, int historico, const QString& complemento, qint64 transacao);
    QString Substituir(QString complemento) const;
    void GerarLctoGer(TnRukLancamento& l, int lado);
    const Tabela* ProcurarTabelaCtb(int empresa, qint64 conta, int estab);
    bool ContaValida(qint64 conta) const;
    bool HistoricoValido(int historico) const;

    std::unique_ptr<TGrupoLancamento> m_proprio;
    TGrupoLancamento* m_grupo = nullptr;
    std::unique_ptr<TnDMListaErro> m_erroProprio;
    TnDMListaErro* m_erros = nullptr;

    int FEmpresa = 0, FEstab = 0;
    QString FOrigem, FOndeEstou;
    qint64 FItem = 0, FConta = 0;
    QDate FData;
    double FValor = 0;
    bool FIndividual = false, FGravar = false, FPorItem = false;
    qint64 FContaEncargo = -1;
    // The establishment's cost-centre use, read once per establishment.
    struct UsoCentroCusto {
        bool usa = false;
        QDate inicio;
    };
    QHash<qint64, UsoCentroCusto> m_usoCentroCusto;
    // The date placeholders of the last entry date.
    mutable QDate m_dataTextos;
    mutable QString m_textoData, m_textoCompet;
    qint64 FTransacaoVenda = 0, FTransacaoPerda = 0;
    qint64 FProximaTransacao = 0;
    const Tabela* FTabela = nullptr;

    std::map<std::tuple<int, qint64, int>, std::shared_ptr<Tabela>> m_tabelas;
    // The origin key of the last event (a charge's pair shares it).
    QString m_chave;
    std::tuple<QString, QDate, qint64> m_chaveDe;
    mutable QHash<qint64, bool> m_contas;
    mutable QHash<int, bool> m_historicos;
    mutable QHash<qint64, QString> m_descrObj;
    mutable QHash<qint64, QString> m_descrConta;
    mutable QHash<qint64, qint64> m_contaEncargo;
};
