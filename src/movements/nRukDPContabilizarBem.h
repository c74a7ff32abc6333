#pragma once
// The posting run: for each chosen establishment of a company, clears what earlier runs posted for
// the month range, generates the entries month by month into one group and refuses a group that
// does not balance; then hands the whole group to the chosen destination and records the posted
// periods. Everything it clears and delivers commits together, after the delivery.
#include "menu/Action.h"
#include "process/DMPower.h"

#include <QDate>
#include <QHash>
#include <memory>
#include <vector>

class TGrupoLancamento;
class TnClientDataSet;
class TnRukDestinoContabilizacao;
class TnRukGravadorLancamentos;
class TnRukServicoContabilizacao;

struct TnInfoPeriodoApurado {
    int CodigoEstab = 0;
    QDate DataInicial, DataFinal;
};

class TnRukDPContabilizarBem : public TnDMPowerParam {
    Q_OBJECT
public:
    explicit TnRukDPContabilizarBem(QObject* owner = nullptr);
    ~TnRukDPContabilizarBem() override;
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    void ValidarDado() override;
    void Executar() override;
    void DepoisConfigurar(TnFrmVisual* form) override;

    QString GetArquivo() const;
    int GetCodigoEmpresa() const;
    QDate GetDataInicial() const;
    QDate GetDataFinal() const;
    int GetTipoContabilizar() const;
    bool GetContabilizaItem();

    TnActionAbrir& nActAbrirAuditoria() { return *m_abrirAuditoria; }
    TnRukDestinoContabilizacao* DestinoContabilizacao() const { return FDestinoContabilizacao.get(); }

private:
    void ExecutarAuditoria();
    void VerificaProblemasAuditoria(TnClientDataSet& resultado, const QString& caption);
    bool ValidarDados(TnClientDataSet& lista, int estab);
    bool ValidarPeriodoContabilizado(int estab);
    QString MotivoNaoContabilizar(int estab);
    // Asks, before the run's transaction, what ValidarPeriodoContabilizado would ask inside it.
    void PerguntarAntesDeGravar(TnClientDataSet& lista);
    void ProcessarPeriodos(TGrupoLancamento& grupo, int estab);
    void InserirPeriodosAPurados();
    // Debits and credits of what the run generated so far, written or still in the group.
    bool PossuiDiferenca(const TGrupoLancamento& grupo) const;

    bool FContabilizaItem = false;
    int FOldEmpresa = 0;
    std::unique_ptr<TnRukDestinoContabilizacao> FDestinoContabilizacao;
    std::vector<TnInfoPeriodoApurado> FPeriodosApurados;
    QHash<int, bool> FRespostas;  // per establishment: may its posted periods be replaced
    std::unique_ptr<TnRukServicoContabilizacao> FServico;
    std::unique_ptr<TnRukGravadorLancamentos> FGravador;
    TnActionList m_acoes;
    TnActionAbrir* m_abrirAuditoria = nullptr;
};
