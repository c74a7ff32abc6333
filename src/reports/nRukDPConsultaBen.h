#pragma once
// "Consulta Completa do Bem": everything kept on one asset — header and situation, allocations,
// configurations by method, charges by view, transfers, write-offs, merges, PIS/COFINS credits and
// fiscal documents — loaded into in-memory sets shown by the asset query frame. Reads only.
#include "process/DMPower.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <memory>
#include <vector>

class TnClientDataSet;
class TnDefinicao;
class TnFrameConsultaBen;

class TnRukDPConsultaBen : public TnDMPowerParamTab {
    Q_OBJECT
public:
    explicit TnRukDPConsultaBen(QObject* owner = nullptr);
    ~TnRukDPConsultaBen() override;

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    void DepoisConfigurar(TnFrmVisual* form) override;
    void ValidarDado() override;
    void Executar() override;

    TnFrameConsultaBen& FrameConsultaBem();
    TnClientDataSet& cds(const QString& nome) const;
    // The set the export takes: that of the page the person sees (null outside the list).
    TnClientDataSet* AtribuirDataSet();
    // Double click on the merged-assets grid.
    void DGGridDBClick();

private:
    double GetCodigoBem() const;
    TnClientDataSet* novo(const QString& nome);
    void CarregarInfoBem();
    void CarregarAlocacoes();
    void CarregarConfiguracoes();
    void CarregarEncargos();
    void CarregarTransferencias();
    void CarregarBaixa();
    void CarregarAglutinados();
    void CarregarCreditosDACON();
    void CarregarDocumentosFiscais();
    void CarregarValoresDocumentosFiscais();
    void ConfigurarFrameConsultaBem();

    QPointer<TnFrameConsultaBen> FFrameConsultaBem;
    QList<TnClientDataSet*> FListaCds;
    QHash<QString, TnClientDataSet*> FCdsEncargos;
    QHash<int, TnClientDataSet*> FCdsConfiguracao;
    std::vector<std::shared_ptr<TnDefinicao>> m_definicoes;  // the value lists the fields show
};
