/*
 * Runs a fair-value revaluation from the dialog to the rebuilt charges. The answers go into the
 * object's fields, and the later steps read them there: the check finds the start date of the last
 * fair-value configuration, the closing step uses that date to pick the rows to end, and the
 * creating step uses it again to copy their method and account. These three steps share one
 * transaction and depend on that order. The charges are rebuilt afterwards in a second
 * transaction, from the configuration just committed.
 */
#include "base/RukServicoReavaliacao.h"

#include "base/RukServicos.h"
#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "core/Utils.h"
#include "core/Valores.h"
#include "db/Connection.h"
#include "db/SQLDataSet.h"
#include "process/Dialogos.h"
#include "process/PowerParam.h"

namespace {

// Function-local, so it exists from the first use, even when a replacement is installed during
// static initialization.
TnRukServicoReavaliacao::Reavaliador& substituto() {
    static TnRukServicoReavaliacao::Reavaliador r;
    return r;
}

// The TIPOCONFIGURACAO that every query here filters on and that the new configuration is stored
// with.
constexpr int kValorJusto = 2;

}  // namespace

TnRukServicoReavaliacao& ServicoReavaliacao() { return CriarUtilitarios().Obter<TnRukServicoReavaliacao>(QStringLiteral("ServicoReavaliacao")); }

void TnRukServicoReavaliacao::SetReavaliar(Reavaliador r) { substituto() = std::move(r); }

// Returns false only when the dialog is cancelled; an unusable answer throws instead. Both happen
// before the database is touched.
bool TnRukServicoReavaliacao::ColetarDados() {
    TnkxPowerParam params;
    params.caption = QStringLiteral("Informações para Reavaliação");
    // The references returned by Add are read after later Adds and after the dialog has closed, so
    // Add has to keep earlier items where they are.
    TnkxParamItem& data = params.Add(QStringLiteral("pData"), QStringLiteral("Data Reavaliação"));
    data.dicionario = QStringLiteral("DICDATAMESANO");
    data.controle = TnkxControle::MesAno;
    data.hint = QStringLiteral("Informe a data inicial para a reavaliação");
    TnkxParamItem& valor = params.Add(QStringLiteral("pValor"), QStringLiteral("Valor Reavaliação"));
    valor.dicionario = QStringLiteral("DICVALOR");
    valor.controle = TnkxControle::Valor;
    valor.hint = QStringLiteral("Informe o valor para a reavaliação");
    TnkxParamItem& vida = params.Add(QStringLiteral("pVidaUtil"), QStringLiteral("Vida Útil"));
    vida.controle = TnkxControle::Inteiro;
    vida.hint = QStringLiteral("Informe a vida útil para a reavaliação");
    if (!Sessao::atual().dialogs().nDlgScrollBox(params, params.caption))
        return false;
    FDataReav = data.AsDate();
    // Rounded before the test below, so an amount that rounds to zero is refused like a zero.
    FValorReav = RoundValor(valor.AsFloat());
    FVidaUtilReav = vida.AsInteger();
    // Nothing is written for an answer that cannot be a revaluation.
    if (!FDataReav.isValid())
        throw nException(QStringLiteral("Informe a data para a reavaliação."));
    // A revaluation starts on the first of its month: 17/05/2024 becomes 01/05/2024, and the
    // configuration before it then ends on 30/04/2024.
    FDataReav = InicioDoMes(FDataReav);
    if (FValorReav <= 0)
        throw nException(QStringLiteral("Informe o valor para a reavaliação."));
    if (FVidaUtilReav <= 0)
        throw nException(QStringLiteral("Informe a vida útil para a reavaliação."));
    return true;
}

// Besides checking, this sets FDataUltimaValorJusto, which the next two steps use to find the
// configuration; it must run before them.
void TnRukServicoReavaliacao::ValidarOperacao() {
    const QVariant ultima = ConexaoSessao().PegarValorCampo(
        QStringLiteral("RUKCFGBEM"), QStringLiteral("MAX(DATAINICIAL)"),
        QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa AND CODIGOBEM = :pCodigoBem AND TIPOCONFIGURACAO = :pTipo"),
        {{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa},
         {QStringLiteral("pCodigoBem"), ValorGrande(FCodigoBem)},
         {QStringLiteral("pTipo"), kValorJusto}});
    // MAX over no rows gives null, which turns into an invalid date and means that the asset has
    // no fair-value configuration.
    FDataUltimaValorJusto = ultima.toDate();
    if (!FDataUltimaValorJusto.isValid())
        throw nException(QStringLiteral("Impossível reavaliar, o bem não possui configuração justa!"));
    if (FDataUltimaValorJusto > FDataReav)
        throw nException(QStringLiteral("Impossível reavaliar, existe uma reavaliação com data superior a informada!"));
}

// Ends every fair-value configuration that starts on the date found by ValidarOperacao, whatever
// its depreciation method. Only DATAFINAL changes, so CriarNovaConfiguracao can still find the
// rows by their start date.
void TnRukServicoReavaliacao::EncerrarConfiguracaoAtual() {
    ConexaoSessao().ExecutarSQLDireto(QStringLiteral("UPDATE RUKCFGBEM SET DATAFINAL = :pDataFinal WHERE CODIGOBEM = :pCodigoBem "
                                                     "AND DATAINICIAL = :pDataInicial AND TIPOCONFIGURACAO = :pTipo"),
                                      {{QStringLiteral("pDataFinal"), FDataReav.addDays(-1)},
                                       {QStringLiteral("pCodigoBem"), ValorGrande(FCodigoBem)},
                                       {QStringLiteral("pDataInicial"), FDataUltimaValorJusto},
                                       {QStringLiteral("pTipo"), kValorJusto}});
}

void TnRukServicoReavaliacao::CriarNovaConfiguracao() {
    Connection& c = ConexaoSessao();
    const SqlParams ultima{{QStringLiteral("pCodigoBem"), ValorGrande(FCodigoBem)},
                           {QStringLiteral("pDataInicial"), FDataUltimaValorJusto},
                           {QStringLiteral("pTipo"), kValorJusto}};
    // Several methods may start that day; the latest configuration stands for the view.
    auto lida = c.ExecutarSQL(QStringLiteral("SELECT TIPODEPRECIACAO, CONTACTBENCARGO FROM RUKCFGBEM WHERE CODIGOBEM = :pCodigoBem "
                                             "AND DATAINICIAL = :pDataInicial AND TIPOCONFIGURACAO = :pTipo ORDER BY CODIGOCFGBEM DESC"),
                              ultima);
    // The highest code comes first in the descending order, so the first row is the one wanted.
    // Without a row the method and the account are 0.
    lida->First();
    FTipoDepreciacao = lida->IsEmpty() ? 0 : lida->Value(0).toInt();
    const qint64 contaEncargo = lida->IsEmpty() ? 0 : lida->Value(1).toLongLong();
    // Adds up the charges of types 1 and 6 for this view and method that ended before the new
    // start date. Three charges of 100.00 give 300.00, which is stored below as the residual
    // value. With no charges the sum is null and reads as 0.
    FValorEncargoAcumulado = c.PegarValorCampo(
                                  QStringLiteral("RUKENCCONTACONTABIL"), QStringLiteral("ROUND(CAST(SUM(VALOR) AS NUMERIC), 2)"),
                                  QStringLiteral("CODIGOBEM = :pCodigoBem AND TIPOCONFIGURACAO = :pTipo AND TIPODEPRECIACAO = :pTipoDepreciacao "
                                                 "AND TIPOENCARGO IN (1, 6) AND DATAFINAL < :pData"),
                                  {{QStringLiteral("pCodigoBem"), ValorGrande(FCodigoBem)},
                                   {QStringLiteral("pTipo"), kValorJusto},
                                   {QStringLiteral("pTipoDepreciacao"), FTipoDepreciacao},
                                   {QStringLiteral("pData"), FDataReav}})
                                 .toDouble();
    // The new view goes on posting its charges to the account the closed one used.
    InsertRukCFGBem()
        .SetCodigoEmpresa(FCodigoEmpresa)
        .SetCodigoBem(FCodigoBem)
        .SetTipoDepreciacao(FTipoDepreciacao)
        .SetTipoConfiguracao(kValorJusto)
        .SetDataInicial(FDataReav)
        .SetValorSocietario(FValorReav)
        .SetVidaUtil(FVidaUtilReav)
        .SetValorResidual(RoundValor(FValorEncargoAcumulado))
        .SetContaCtbEncargo(contaEncargo)
        .ExecSQL();
}

// The answers stay in the fields of the shared instance, and each run that passes the dialog
// overwrites them.
void TnRukServicoReavaliacao::Reavaliar(int codigoEmpresa, qint64 codigoBem) {
    // An installed replacement takes over the whole run: no dialog, no transaction, and the fields
    // stay untouched.
    if (const Reavaliador& r = substituto()) {
        r(codigoEmpresa, codigoBem);
        return;
    }
    FCodigoEmpresa = codigoEmpresa;
    FCodigoBem = codigoBem;
    if (!ColetarDados())
        return;
    Connection& c = ConexaoSessao();
    // Leaving the block through an exception skips the commit, so closing the old configuration
    // and opening the new one are kept together or not at all.
    try {
        Transacao t(c);
        ValidarOperacao();
        EncerrarConfiguracaoAtual();
        CriarNovaConfiguracao();
        t.commit();
    } catch (const nException& e) {
        throw nException(QStringLiteral("Problemas ao efetuar reavaliação: ") + e.message());
    }
    // A separate transaction: if the rebuilding fails, the new configuration is already committed
    // and stays, and the different message tells which half failed.
    try {
        Transacao t(c);
        TnRukServicos::RegerarEncargos(FCodigoBem, InicioDoMes(FDataReav));
        t.commit();
    } catch (const nException& e) {
        throw nException(QStringLiteral("Problemas ao regerar encargos: ") + e.message());
    }
}
