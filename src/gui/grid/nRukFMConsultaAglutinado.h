#pragma once
// The screen of the older model's merged-items query: the parameters and messages on top, then the
// tab "Aglutinações" with the merges and, in a panel under the title "Itens Aglutinados", the items
// merged into the chosen merge.
#include <QPointer>
#include <QWidget>

class QLabel;
class TnDMPowerParam;
class TnGradeDados;
class TnTelaPowerParam;

class TnRukFMConsultaAglutinado : public QWidget {
    Q_OBJECT
public:
    explicit TnRukFMConsultaAglutinado(TnDMPowerParam* processo, QWidget* parent = nullptr);

    TnTelaPowerParam* telaParametros() const { return m_tela; }
    TnGradeDados* gradeAglutinacao() const { return m_aglutinacao; }
    TnGradeDados* gradeDetalhe() const { return m_detalhe; }
    QLabel* tituloGrupo() const { return m_titulo; }

private:
    QPointer<TnDMPowerParam> m_processo;
    TnTelaPowerParam* m_tela = nullptr;
    TnGradeDados* m_aglutinacao = nullptr;
    TnGradeDados* m_detalhe = nullptr;
    QLabel* m_titulo = nullptr;
};
