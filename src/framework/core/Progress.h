#pragma once
// Progress of long work. All work runs on the GUI thread; the Qt implementation processes pending
// events at each step so the window stays responsive.
#include <QString>

class Progress {
public:
    virtual ~Progress() = default;
    virtual void iniciar(const QString& texto, int total) = 0;  // total 0: circular (unknown length)
    virtual void avancar(int passos = 1) = 0;
    virtual void setTexto(const QString& texto) = 0;
    virtual void setTextoParcial(const QString& texto) = 0;
    virtual void finalizar() = 0;
    virtual bool cancelado() const { return false; }
};
