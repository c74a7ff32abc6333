#pragma once
// The split dialog of the older model's allocations: the quantity and value of one item row (the
// header) distributed over cost centres or locations. The reference rows show the allocation in
// force before; the distribution rows are what the caller writes. The dialog writes nothing. A
// screen shows it through the shower the desktop program installs; where there is none (the job
// runner) it counts as cancelled.
#include "core/DM.h"

#include <QVariant>
#include <functional>
#include <vector>

class TnClientDataSet;

class TnRukDMTransfMult : public TnDM {
    Q_OBJECT
public:
    explicit TnRukDMTransfMult(QObject* owner = nullptr);
    ~TnRukDMTransfMult() override;

    enum TipoLocal { LocalFisico = 1, CentroCusto = 2 };

    void SetCodigoEmpresa(int v) { FCodigoEmpresa = v; }
    void SetCodigoPatrimonioObjCtb(double v) { FCodigoPatrimonioObjCtb = v; }
    void SetQuantidade(int v) { FQuantidade = v; }
    void SetValorPatrimonio(double v) { FValorPatrimonio = v; }
    // Shows the kind's code and description columns and hides the other kind's.
    void SetTipoLocal(int tipo);
    int CodigoEmpresa() const { return FCodigoEmpresa; }
    double CodigoPatrimonioObjCtb() const { return FCodigoPatrimonioObjCtb; }
    int Quantidade() const { return FQuantidade; }
    double ValorPatrimonio() const { return FValorPatrimonio; }
    int TipoLocal() const { return FTipoLocal; }
    // "CODIGOCENTROCUSTO" or "CODIGOLOCALFISICO" as the data sets name them.
    QString CampoCodigo() const;
    QString CampoDescricao() const;

    // cdsCabecalho: the item row; cdsReferencia: the allocation before; nClientDataSet: the split.
    TnClientDataSet& cdsCabecalho() const { return *m_cabecalho; }
    TnClientDataSet& cdsReferencia() const { return *m_referencia; }
    TnClientDataSet& nClientDataSet() const { return *m_distribuicao; }

    void AdicionarCabecalho(double item, int quantidade, double valor);
    void AdicionarReferencia(qint64 codigo, const QString& descricao, int quantidade, double valor);
    void AdicionarDistribuicao(qint64 codigo, int quantidade, double valor);
    // The description of a code of the kind, read from its register (empty when missing).
    QString Descricao(qint64 codigo) const;

    // What the distribution leaves of the header's quantity and value.
    int QuantidadeRestante() const;
    double ValorRestante() const;
    // The checks of a confirmation: every row an analytic code of the company, no code twice, no
    // row without quantity and value, and the rows adding up to the header. Throws the first failure.
    void ValidarConfirmacao() const;

    // Shows the dialog modally: 1 when confirmed (the checks passed), else 0. Without a shower a
    // distribution already complete (as the caller offered it) counts as confirmed.
    int ExibirModal();
    // A shower gives the modal result, or -1 when it cannot show anything here.
    using Exibidor = std::function<int(TnRukDMTransfMult&)>;
    static void SetExibidor(Exibidor e);
    static bool TemExibidor();
    // The last ExibirModal had nobody to show the dialog to (no shower, or it could not show here).
    bool NinguemPerguntado() const { return m_ninguemPerguntado; }

    struct Linha {
        QVariant codigo;
        int quantidade = 0;
        double valor = 0;
    };
    // The distribution rows, from the first (a row being typed included as it stands).
    std::vector<Linha> Distribuicao() const;

private:
    int FCodigoEmpresa = 0;
    double FCodigoPatrimonioObjCtb = 0;
    int FQuantidade = 0;
    double FValorPatrimonio = 0;
    int FTipoLocal = CentroCusto;
    TnClientDataSet* m_cabecalho;
    TnClientDataSet* m_referencia;
    TnClientDataSet* m_distribuicao;
    bool m_ninguemPerguntado = false;
};

// Showers of the modal dialogs that the plug-ins' data modules ask for, by class name (the desktop
// program installs them); a data module shows itself through Exibir, -1 when nobody can show it.
namespace ExibidorDialogo {
using Exibidor = std::function<int(TnDM&)>;
void Registrar(const QString& classe, Exibidor e);  // an empty one removes
int Exibir(TnDM& dm);  // by the module's class name
}  // namespace ExibidorDialogo
