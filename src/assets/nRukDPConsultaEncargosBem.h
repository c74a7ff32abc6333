#pragma once
// The charges of one asset (RUKENCCONTACONTABIL) in fiscal, corporate and fair-value tabs, each with
// its totals ("Total Encargos do Bem", "Total Apropriado", "Saldo a Apropriar"), and the rebuild of
// the asset's charges from a chosen month.
#include "assets/RukConsultaBem.h"
#include "forms/FrmResultado.h"

#include <QDate>

class TnClientDataSet;

// The texts, signs and colours under which the query shows a charge type (TIPOENCARGO).
namespace TipoEncargoBem {
QString Texto(int tipo);  // "" for an unknown type
int Sinal(int tipo);  // +1 added to "Total Apropriado" (1, 5, 6), -1 subtracted (any other)
int Cor(int tipo);  // 0xRRGGBB: red 2, 3, 4, 7; green 5, 6; black otherwise
constexpr int Vermelho = 0xFF0000;
constexpr int Verde = 0x008000;
constexpr int Preto = 0x000000;
}  // namespace TipoEncargoBem

// The text of a depreciation method (TIPODEPRECIACAO); "" for an unknown one.
QString PegarDescrisaoTipoDepreciacao(int tipo);

class TnRukDPConsultaEncargosBem : public TnRukDPConsultaBem {
    Q_OBJECT
public:
    explicit TnRukDPConsultaEncargosBem(QObject* owner = nullptr);

    QString GetFormClass() override { return QStringLiteral("TnRukFMConsultaEncargosBem"); }
    void Executar() override;
    void DepoisConfigurar(TnFrmVisual* form) override;

    // The tool button: asks the month, refuses a month before a posted period, rebuilds the asset's
    // charges from its first day and shows the query again. Raises on refusal or failure, with
    // nothing changed; a cancelled question does nothing.
    void RecalcularEncargos();
    // The month asked; false when cancelled. The answer is offered again the next time.
    bool nInputQueryData(QDate& data);

    double FValorTotalBem = 0;
    double FValorTotalBemSocietario = 0;
    double FValorTotalValorJusto = 0;

private:
    qint64 PegarParamsBem() const;
    void CarregarValorTotalBem(qint64 bem);
    double CarregarValorSocietario(qint64 bem, int tipoConfiguracao);
    void CarregarEncargoContaContabil(qint64 bem);
    void AdicionarValorTotalClient(TnClientDataSet& totais, int tipoEncargo, double valor);
    void AjusteTotValorJusto();
    void GerarTotais();
    void OcultarTabsVazias(qint64 bem);
    void OcultarCampos();
    void EscreverTotais();
    TnClientDataSet& cds(const char* nome) const;

    QString m_ultimaDataRecalculo;
};

// The charges form: the tabs "&Fiscal", "&Societário" and "&Valor Justo", each a detail grid
// coloured by charge type over a totals grid docked at its bottom.
class TnRukFMConsultaEncargosBem : public TnFrmResultado {
    Q_OBJECT
public:
    explicit TnRukFMConsultaEncargosBem(QObject* owner = nullptr);
    bool TabSocietarioVisible() const;
    void SetTabSocietarioVisible(bool v);
    // The colour of a charge grid's row, from its TipoEncargo.
    static int DoDrawDataCell(const TnClientDataSet& linha);
};
