/*
 * Holds the current asset for a detail register and opens or refreshes the detail on it. The asset
 * arrives either as a code, whose data is read from RUKBEM, or as the values on the register's
 * screen; both ways publish CODIGOBEM before the rows are read. Rows with an empty asset or
 * company later take them from the fields kept here.
 */
#include "base/RukDMRukBemDetalhe.h"

#include "core/Sessao.h"
#include "db/Connection.h"

TnRukDMRukBemDetalhe::TnRukDMRukBemDetalhe(QObject* owner) : TnDMClientDataSet(owner) {}

void TnRukDMRukBemDetalhe::PrepararDetalhe(qint64 codigoBem) {
    FCodigoBem = codigoBem;
    Sessao::atual().SetParametroSQL(QStringLiteral("CODIGOBEM"), QVariant::fromValue<qlonglong>(codigoBem));
    // Reads by FCodigoBem, which therefore has to be assigned first.
    CarregarInfoLancamentoBemBanco();
    if (Aberto())
        Refresh();
    else
        Abrir();
    CarregarInfoLancamentoBem();
}

void TnRukDMRukBemDetalhe::PrepararDetalhe(const TnBemAtual& bem) {
    FCodigoBem = bem.codigoBem;
    FCodigoEmpresa = bem.codigoEmpresa;
    FNumeroBem = bem.numeroBem;
    FAdicao = bem.adicao;
    FDataAquisicao = bem.dataAquisicao;
    FQuantidadeBem = bem.quantidade;
    FValorBem = bem.valor;
    Sessao::atual().SetParametroSQL(QStringLiteral("CODIGOBEM"), QVariant::fromValue<qlonglong>(bem.codigoBem));
    AtualizarParametro();
    // Here the hook runs before the detail is re-read, while the other overload calls it
    // afterwards, so an override cannot count on the new asset's rows being loaded.
    CarregarInfoLancamentoBem();
    if (Aberto())
        Refresh();
    else
        Abrir();
}

void TnRukDMRukBemDetalhe::CarregarInfoLancamentoBem() {}

void TnRukDMRukBemDetalhe::CarregarInfoLancamentoBemBanco() {
    const QVariant v = conexao().PegarValorCampo(
        QStringLiteral("RUKBEM"), QStringLiteral("CODIGOEMPRESA, NUMEROBEM, ADICAO, DATAAQUISICAO, QUANTIDADE, VALOR"),
        QStringLiteral("CODIGOBEM = :pCodigoBem"), {{QStringLiteral("pCodigoBem"), QVariant::fromValue<qlonglong>(FCodigoBem)}});
    const QVariantList l = v.toList();
    // Without a full row the fields are zeroed so that nothing of the previous asset remains;
    // FCodigoBem keeps the requested code.
    if (l.size() < 6) {
        FCodigoEmpresa = 0;
        FNumeroBem = 0;
        FAdicao = 0;
        FDataAquisicao = {};
        FQuantidadeBem = 0;
        FValorBem = 0;
        return;
    }
    FCodigoEmpresa = l.at(0).toInt();
    FNumeroBem = l.at(1).toLongLong();
    FAdicao = l.at(2).toInt();
    FDataAquisicao = l.at(3).toDate();
    // Any fraction is cut off: 2.7 becomes 2.
    FQuantidadeBem = int(l.at(4).toDouble());
    FValorBem = l.at(5).toDouble();
}

bool TnRukDMRukBemDetalhe::PodeFechar() {
    if (PodeFecharCadastro())
        return true;
    bool podeFechar = true;
    onCloseQueryEvent(podeFechar);
    return podeFechar;
}

void TnRukDMRukBemDetalhe::ConfigurarAutoValor() {
    TnDMClientDataSet::ConfigurarAutoValor();
    preencherBemEEmpresa();
}

void TnRukDMRukBemDetalhe::preencherBemEEmpresa() {
    TnClientDataSet& ds = nClientDataSet();
    // A code of 0 means no current asset, and a value already in the row is left alone.
    if (FCodigoBem != 0)
        if (TnField* f = ds.FindField(QStringLiteral("CODIGOBEM")); f && f->IsNull())
            f->SetAsLargeInt(FCodigoBem);
    if (FCodigoEmpresa != 0)
        if (TnField* f = ds.FindField(QStringLiteral("CODIGOEMPRESA")); f && f->IsNull())
            f->SetAsInteger(FCodigoEmpresa);
}

void TnRukDMRukBemDetalhe::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    // A row typed on the tab belongs to the current asset.
    preencherBemEEmpresa();
}
