#pragma once
// The progress frame of the desktop program: a modal-less bar over the active window that keeps the
// window responsive by processing pending events at each step.
#include "core/Progress.h"

#include <QPointer>
#include <QProgressDialog>

class QtProgress final : public Progress {
public:
    // With `permiteCancelar` the frame offers "Cancelar", read by cancelado().
    explicit QtProgress(QWidget* parent = nullptr, bool permiteCancelar = false) : m_parent(parent), m_permiteCancelar(permiteCancelar) {}
    void setPermiteCancelar(bool p) { m_permiteCancelar = p; }
    ~QtProgress() override;
    void iniciar(const QString& texto, int total) override;
    void avancar(int passos = 1) override;
    void setTexto(const QString& texto) override;
    void setTextoParcial(const QString& texto) override;
    void finalizar() override;
    bool cancelado() const override;

private:
    void pump();
    QPointer<QWidget> m_parent;
    QPointer<QProgressDialog> m_dlg;
    QString m_texto;
    int m_valor = 0;
    bool m_permiteCancelar = false;
};
