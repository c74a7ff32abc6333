#pragma once
// The nine classification masks of a company's physical-location chart (CFGLOCALFISICO).
#include "dm/DMClientDataSet.h"
#include "menu/Action.h"

// What the mask registers of the charts share.
namespace MascarasGrupo {
// The actions of a class for the modules of `ofertados` that `modulos` holds.
struct Acao {
    const char* categoria;
    const char* caption;
    int indice = 0;
    int imagem = 0;
    bool criarMenu = true;
    bool controlaDireito = true;
};
void GerarAcoes(TnDM& dm, TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos, const Acao& acao,
                const QList<int>& ofertados = {12});
// Definitions of MASCGRUPO1 … 9: required, '9' and '.' only, masks 2 … 9 following mask 1.
void Definir(TnFormDefinicao& d, const QString& prefixoLabel, bool comHint);
// Leaving mask 1 on a new row writes it over the other eight.
void CopiarPrimeira(TnClientDataSet& ds);
// Each mask field accepts only '.' and '9'.
void RestringirCaracteres(TnClientDataSet& ds);
// Buttons 0 and 1 off; the masks one per row, captioned "Grupo n", under a bold "Máscara:".
void ConfigurarForm(TnFrmVisual* form);
// The first-characters and format checks of the nine masks, in group order.
void Validar(TnClientDataSet& ds, const QString& msgPrimeiros, const QString& msgFormato);
}  // namespace MascarasGrupo

class TnRukDMCfgLocalFisico : public TnDMClientDataSet {
    Q_OBJECT
public:
    explicit TnRukDMCfgLocalFisico(QObject* owner = nullptr);

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    int PegarTipoObjeto() override { return 1; }
    void DepoisConfigurar(TnFrmVisual* form) override;
    void ConfigurarTabela(QObject* sender) override;
    QString ChavePrimaria() override { return QStringLiteral("CODIGOEMPRESA"); }
    void ValidarDado() override;

    // Published handlers.
    void nClientDataSetMASCGRUPO1DefIntExit(TnField& campo);
    void nClientDataSetAfterOpen(TnClientDataSet& ds);
    void nClientDataSetBeforeOpen(TnClientDataSet& ds);

    bool GetUsaLocalFisico();
    void PegarConfigEmpresa();

private:
    // The groups whose chart has begun (a row with the single digit n): their masks are read-only.
    void lerGruposIniciados();
    void travarMascaras();

    bool FUsaLocalFisico = false;
    QString m_empresaCache;
    bool m_temCache = false;
    QSet<int> m_gruposIniciados;
};
