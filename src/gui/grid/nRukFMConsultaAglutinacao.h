#pragma once
// The screen of the merged-assets query: the parameters and messages on top, the merged assets
// below them and, under the label "Bens Aglutinados", the sources of the current merged asset.
// A double click on a merged asset opens the asset register on it.
#include <QWidget>

class QLabel;
class TnDMPowerParam;
class TnGradeDados;
class TnTelaPowerParam;

class TnRukFMConsultaAglutinacao : public QWidget {
    Q_OBJECT
public:
    explicit TnRukFMConsultaAglutinacao(TnDMPowerParam* processo, QWidget* parent = nullptr);

    TnTelaPowerParam* telaParametros() const { return m_tela; }
    TnGradeDados* nDBGridBemAglutinado() const { return m_bens; }
    TnGradeDados* nDBGridItensBemAglutinado() const { return m_itens; }
    QLabel* lblInformacaoItensAglutinados() const { return m_label; }

private:
    TnDMPowerParam* m_processo;
    TnTelaPowerParam* m_tela = nullptr;
    TnGradeDados* m_bens = nullptr;
    TnGradeDados* m_itens = nullptr;
    QLabel* m_label = nullptr;
};
