#pragma once
// The transfers of one asset's allocation rows (RUKTRANSFBEMCONTACONTABIL), oldest first.
#include "assets/RukConsultaBem.h"
#include "forms/FrmResultado.h"

#include <memory>

class TnField;

// The columns of a transfer row, bound by name once per run.
struct TMapTransf {
    TnField* CONTACTB = nullptr;
    TnField* CODIGOCENTROCUSTO = nullptr;
    TnField* CODIGOLOCALFISICO = nullptr;
    TnField* DATATRANSF = nullptr;
    TnField* QUANTIDADE = nullptr;
    TnField* VALOR = nullptr;
    TnField* CODIGOEMPRESA = nullptr;
};

class TnRukDPConsultaTransferenciasBem : public TnRukDPConsultaBem {
    Q_OBJECT
public:
    explicit TnRukDPConsultaTransferenciasBem(QObject* owner = nullptr);

    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    QString GetFormClass() override { return QStringLiteral("TnRukFMConsultaTransferenciasBem"); }
    void Executar() override;
    void DepoisConfigurar(TnFrmVisual* form) override;

private:
    std::unique_ptr<TMapTransf> FTransferencia;
};

class TnRukFMConsultaTransferenciasBem : public TnFrmResultado {
    Q_OBJECT
public:
    explicit TnRukFMConsultaTransferenciasBem(QObject* owner = nullptr);
};
