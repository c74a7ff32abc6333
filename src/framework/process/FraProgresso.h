#pragma once
// The progress frame the rules drive, over the session's Progress service. There are no threads:
// after each step the pending events run, so a window stays responsive and its cancel button is read.
#include <QObject>
#include <QString>

class Progress;

class TnFraProgresso : public QObject {
    Q_OBJECT
public:
    explicit TnFraProgresso(QObject* parent = nullptr);
    ~TnFraProgresso() override;

    // Ways of showing it; the headless services take them as a start with no total.
    void MostrarSimples();
    void MostrarMultiplo();
    void MostrarTexto(const QString& texto);  // a text until the run ends
    void SetProgressoVisivel(int modo);  // 0 hidden; 1 simple; 2 total and partial
    void SetEhCircular(bool c) { m_circular = c; }
    void SetEhCircularParcial(bool c) { m_circularParcial = c; }

    // Total bar. A step of 0 only changes the text.
    void ConfigurarProgressoTotal(int total, const QString& texto = {});
    void IncProgressoTotal(int passo = 1, const QString& texto = {});
    void SetTextoTotal(const QString& texto);
    // Partial bar: counted here, its text passed on.
    void ConfigurarProgressoParcial(int total, const QString& texto = {});
    void IncProgressoParcial(int passo = 1, const QString& texto = {});
    void SetTextoParcial(const QString& texto);
    void LimparProgressos();
    void Esconder();
    bool Cancelado() const;

    int Total() const { return m_total; }
    int Posicao() const { return m_posicao; }
    int PosicaoParcial() const { return m_posicaoParcial; }
    bool Visivel() const { return m_visivel; }

private:
    Progress& servico() const;
    void processarEventos();
    int m_total = 0;
    int m_posicao = 0;
    int m_totalParcial = 0;
    int m_posicaoParcial = 0;
    bool m_circular = false;
    bool m_circularParcial = false;
    bool m_visivel = false;
};
