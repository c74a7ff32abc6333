#pragma once
// The detail fields of an analytic asset group (RUKGRUPODETALHE), guarded against the values that
// assets already keep for them (RUKBEMGRUPODETALHE).
#include "dm/DMClientDataSet.h"

#include <QStringList>
#include <memory>

// A split list of choices whose look-ups ignore letter case.
class TnListaValores {
public:
    explicit TnListaValores(QStringList valores) : m_valores(std::move(valores)) {}
    const QStringList& valores() const { return m_valores; }
    bool Contem(const QString& valor) const { return m_valores.contains(valor, Qt::CaseInsensitive); }

private:
    QStringList m_valores;
};

class TnRukDMRukGrupoDetalhe : public TnDMClientDataSet {
    Q_OBJECT
public:
    explicit TnRukDMRukGrupoDetalhe(QObject* owner = nullptr);

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    int PegarTipoObjeto() override { return 1; }
    void DepoisConfigurar(TnFrmVisual* form) override;
    void ConfigurarCampo(TnField& campo) override;
    QString ChavePrimaria() override { return QStringLiteral("CODIGODETALHE"); }
    void ValidarDado() override;

    void nClientDataSetTIPODETALHEChange(TnField& campo);
    void nClientDataSetBeforeInsert(TnClientDataSet& ds);

    void ValidarTrocaTipo();
    void ValidarTrocaValores();
    bool PossuiRegDetalhe();
    bool PossuiRegDetalheComValor(const QString& valor);
    // The parts of the text split at ';', in order and untrimmed; the caller owns the list.
    static std::unique_ptr<TnListaValores> CriarListaValores(const QString& texto);
    bool NaoMudouValoresDetalhe();

private:
    void habilitarValores();
};
