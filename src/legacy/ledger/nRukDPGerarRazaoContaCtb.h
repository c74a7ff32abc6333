#pragma once
// The older model's ledger by ledger account, with account and establishment title rows on screen.
#include "legacy/ledger/nRukDPGerarRazao.h"

class TnRukDPGerarRazaoContaCtb : public TnRukDPGerarRazao {
    Q_OBJECT
public:
    explicit TnRukDPGerarRazaoContaCtb(QObject* owner = nullptr);
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    QString GetCampoChave() const override { return QStringLiteral("CONTACTB"); }
    QString GetTabelaEnc() const override { return QStringLiteral("PATRIMONIOENCCTB"); }
    QStringList GetRegistro() const override;
    QString GetParamCodigo() const override { return QStringLiteral("pContaCtb"); }
    // The establishment title text: 14 spaces, the establishment as "0000", "  -  " and its nickname.
    QString MontarTexto(int estab);

protected:
    QString SelecaoCodigos() override;
    void DepoisGerar() override;
    QString IndiceResultado() const override { return QStringLiteral("Classificacao;Codigo;CodigoEstab;Origem;Data;Tipo"); }

private:
    QHash<int, QString> m_apelidos;  // lives with the process
};
