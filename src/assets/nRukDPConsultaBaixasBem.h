#pragma once
// The write-offs of one asset's allocation rows (RUKBAIXABEMCONTACONTABIL), oldest first.
#include "assets/RukConsultaBem.h"
#include "forms/FrmResultado.h"

class TnRukDPConsultaBaixasBem : public TnRukDPConsultaBem {
    Q_OBJECT
public:
    explicit TnRukDPConsultaBaixasBem(QObject* owner = nullptr);

    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEmpresa"); }
    QString GetFormClass() override { return QStringLiteral("TnRukFMConsultaBaixasBem"); }
    void Executar() override;
    void DepoisConfigurar(TnFrmVisual* form) override;

    // pCodigoBem as a number; 0 when it is empty or not a number.
    qint64 CodigoBem() const;
    void SetCodigoBem(qint64 v);

    // 2 "Baixa por Perda", 3 "Baixa por Venda", 7 "Baixa por Devolução"; any other type raises.
    static QString DescrisaoTipoBaixa(int tipo);
};

class TnRukFMConsultaBaixasBem : public TnFrmResultado {
    Q_OBJECT
public:
    explicit TnRukFMConsultaBaixasBem(QObject* owner = nullptr);
};
