/*
 * Shows the charges of one asset on three tabs, fiscal, corporate and fair value, each with its
 * totals, and recalculates them from a chosen month on request. Executar reads the base value of
 * each tab first, then CarregarEncargoContaContabil deals the charges out to the tabs while it
 * adds them up, and GerarTotais sets the base and the remaining balance beside that sum. The steps
 * depend on each other in this order. Without a form the totals go to the message tree.
 * RecalcularEncargos rebuilds the charges in a transaction of its own and then runs Executar again
 * to show them.
 */
#include "assets/nRukDPConsultaEncargosBem.h"

#include "base/CodigosBem.h"
#include "base/ConfiguracaoRuk.h"
#include "base/ControleContabilizacaoRuk.h"
#include "base/RukServicos.h"
#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "core/Utils.h"
#include "core/Valores.h"
#include "data/ClientDataSet.h"
#include "db/Connection.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"

#include <cmath>

namespace {

const QString kMoeda = QStringLiteral("###,###,##0.00");
// Position is the tab: 0 fiscal, 1 corporate, 2 fair value. The totals below, the bases in
// GerarTotais and the titles in EscreverTotais use the same positions, so none of these lists can
// be reordered alone.
const char* const kDetalhes[] = {"cdsContaContabil", "cdsContaContabilSocietario", "cdsContaContabilValorJusto"};
const char* const kTotais[] = {"cdsTotContaContabil", "cdsTotContaContabilSocientario", "cdsTotContaValorJusto"};

// The fiscal flag changes only three captions. The fields are the same for all the tabs, which is
// what lets the loading loop fill any of them through one table of field names.
TnClientDataSet* criarDetalhe(bool fiscal) {
    auto* ds = new TnClientDataSet;
    TnFieldDefs& d = ds->FieldDefs();
    d.Add(QStringLiteral("TipoEncargo"), TnFieldType::Integer);
    // Wide enough for the longest type text ("Baixa por Tranferência"), which 20 would cut.
    d.Add(QStringLiteral("DescrTipoEncargo"), TnFieldType::String, 30);
    d.Add(QStringLiteral("TipoDepreciacao"), TnFieldType::String, 20);
    d.Add(QStringLiteral("CodigoEstab"), TnFieldType::Integer);
    d.Add(QStringLiteral("Codigoctb"), TnFieldType::Float);
    d.Add(QStringLiteral("CodigoCentroCusto"), TnFieldType::Float);
    d.Add(QStringLiteral("CodigoLocalFisico"), TnFieldType::Float);
    d.Add(QStringLiteral("DataInicial"), TnFieldType::Date);
    d.Add(QStringLiteral("DataFinal"), TnFieldType::Date);
    d.Add(QStringLiteral("Valor"), TnFieldType::Currency);
    ds->CreateDataSet();
    // The set is only shown and never written back, so no change log is kept.
    ds->SetLogChanges(false);
    ds->FieldByName(QStringLiteral("TipoEncargo")).SetVisible(false);
    const QList<QPair<const char*, const char*>> rotulos = {{"DescrTipoEncargo", "Tipo do Encargo"},
                                                            {"TipoDepreciacao", "Forma Depreciação"},
                                                            {"CodigoEstab", "Codigo Estabelecimento"},
                                                            {"Codigoctb", fiscal ? "Conta Contabil" : "Conta Contábil"},
                                                            {"CodigoCentroCusto", fiscal ? "Centro de Custo" : "CodigoCentroCusto"},
                                                            {"CodigoLocalFisico", fiscal ? "Local Físico" : "CodigoLocalFisico"},
                                                            {"DataInicial", "Data Inicial"},
                                                            {"DataFinal", "Data Final"},
                                                            {"Valor", "Valor Encargo"}};
    for (const auto& [campo, rotulo] : rotulos)
        ds->FieldByName(QString::fromLatin1(campo)).SetDisplayLabel(QString::fromUtf8(rotulo));
    ds->FieldByName(QStringLiteral("Valor")).SetDisplayFormat(kMoeda);
    // This index decides the order in the grid, by start date, end date and charge type, whatever
    // order the rows were appended in.
    ds->AddIndex(QStringLiteral("idxPeriodo"), QStringLiteral("DATAINICIAL;DATAFINAL;TIPOENCARGO"));
    ds->SetIndexName(QStringLiteral("idxPeriodo"));
    return ds;
}

// TipoTotal is both the kind of row and its place: 0 the base, 1 the sum charged, 2 the balance.
// Row 1 is created first, while the charges are loaded, and the index still shows the three in
// that order. FindKey({1}) searches this same index, so it must stay the active one.
TnClientDataSet* criarTotais() {
    auto* ds = new TnClientDataSet;
    TnFieldDefs& d = ds->FieldDefs();
    d.Add(QStringLiteral("TipoTotal"), TnFieldType::Integer);
    d.Add(QStringLiteral("Descrisao"), TnFieldType::String, 40);
    d.Add(QStringLiteral("ValorTotal"), TnFieldType::Currency);
    ds->CreateDataSet();
    ds->SetLogChanges(false);
    ds->FieldByName(QStringLiteral("TipoTotal")).SetVisible(false);
    ds->FieldByName(QStringLiteral("ValorTotal")).SetDisplayFormat(kMoeda);
    ds->AddIndex(QStringLiteral("idxTipoTotal"), QStringLiteral("TipoTotal"));
    ds->SetIndexName(QStringLiteral("idxTipoTotal"));
    return ds;
}

// Appends without looking for an existing row of the type, so a set must be emptied before its
// totals are made again.
void anexarTotal(TnClientDataSet& ds, int tipo, const QString& descricao, double valor) {
    ds.Append();
    ds.FieldByName(QStringLiteral("TipoTotal")).SetAsInteger(tipo);
    ds.FieldByName(QStringLiteral("Descrisao")).SetAsString(descricao);
    ds.FieldByName(QStringLiteral("ValorTotal")).SetAsFloat(valor);
    ds.Post();
}

// The "Total Apropriado" of a totals set; 0 when it has none.
double apropriado(TnClientDataSet& ds) { return ds.FindKey({1}) ? ds.FieldByName(QStringLiteral("ValorTotal")).AsFloat() : 0; }

}  // namespace

namespace TipoEncargoBem {

// An unknown type gives an empty text, so the charge still appears with its value.
QString Texto(int tipo) {
    using namespace TiposEncargo;
    switch (tipo) {
    case EncargoMes: return QStringLiteral("Encargo do Mês");
    case BaixaPerda: return QStringLiteral("Baixa por Perda");
    case BaixaVenda: return QStringLiteral("Baixa por Venda");
    case BaixaTransferencia: return QStringLiteral("Baixa por Tranferência");
    case SaldoTransferencia: return QStringLiteral("Saldo de Tranferência");
    case SaldoAnterior: return QStringLiteral("Saldo Anterior");
    case BaixaDevolucao: return QStringLiteral("Baixa por Devolução");
    default: return {};
    }
}

// The direction in which a charge type moves the total: 1 adds, -1 takes away. TiposEncargo::Soma
// alone decides it, so the texts and colours here have no part in it.
int Sinal(int tipo) { return TiposEncargo::Soma(tipo) ? 1 : -1; }

// Write-offs of every kind are red and balances brought in are green; the month's charge and any
// unknown type fall to the default.
int Cor(int tipo) {
    using namespace TiposEncargo;
    switch (tipo) {
    case BaixaPerda:
    case BaixaVenda:
    case BaixaTransferencia:
    case BaixaDevolucao: return Vermelho;
    case SaldoTransferencia:
    case SaldoAnterior: return Verde;
    default: return Preto;
    }
}

}  // namespace TipoEncargoBem

// An unknown method gives an empty text rather than an error, so its charges are still listed.
QString PegarDescrisaoTipoDepreciacao(int tipo) {
    using namespace TiposDepreciacao;
    switch (tipo) {
    case Fiscal: return QStringLiteral("Normal");
    case LinhaReta: return QStringLiteral("Linha Reta");
    case SaldosDecrescentes: return QStringLiteral("Saldos Decrescentes");
    case UnidadesProduzidas: return QStringLiteral("Unidades Produzidas");
    case SaldosCrescentes: return QStringLiteral("Saldos Crescentes");
    default: return {};
    }
}

// ---------------------------------------------------------------- the process

TnRukDPConsultaEncargosBem::TnRukDPConsultaEncargosBem(QObject* owner)
    : TnRukDPConsultaBem(QStringLiteral("Consulta de Encargos por Bem"), 30, owner) {
    // Created in the order of kDetalhes; only the first has the fiscal captions.
    AddDataSet(criarDetalhe(true), QString::fromLatin1(kDetalhes[0]));
    AddDataSet(criarDetalhe(false), QString::fromLatin1(kDetalhes[1]));
    AddDataSet(criarDetalhe(false), QString::fromLatin1(kDetalhes[2]));
    for (const char* nome : kTotais)
        AddDataSet(criarTotais(), QString::fromLatin1(nome));
}

// The name must be one of those registered in the constructor. The assertion tells of a wrong one
// in debug builds only, so callers pass entries of kDetalhes and kTotais.
TnClientDataSet& TnRukDPConsultaEncargosBem::cds(const char* nome) const {
    auto* ds = DataSetAs<TnClientDataSet>(QString::fromLatin1(nome));
    Q_ASSERT(ds);
    return *ds;
}

qint64 TnRukDPConsultaEncargosBem::PegarParamsBem() const { return Param(QStringLiteral("pCodigoBem")).AsInt64OuErro(); }

void TnRukDPConsultaEncargosBem::DepoisConfigurar(TnFrmVisual* form) {
    TnRukDPConsultaBem::DepoisConfigurar(form);
    // The recalculation button goes on the parameter form and the data sets go to the result form;
    // without a form there is nothing to attach.
    if (!form)
        return;
    if (qobject_cast<TnFrmPowerParam*>(form))
        form->CriarToolButton(QStringLiteral("Recalcular Encargos"), QStringLiteral("Recalcula os encargos a partir da data informada"), 126,
                              QStringLiteral("Ctrl+R"), [this] { RecalcularEncargos(); });
    if (auto* f = qobject_cast<TnFrmResultado*>(form))
        f->SetarDataSets(*this);
}

void TnRukDPConsultaEncargosBem::Executar() {
    TnRukDPConsultaBem::Executar();
    PrepararForm();
    // Set before anything else because OcultarCampos later reads this company's settings from
    // ControleRuk.
    ControleRuk().SetCodigoEmpresa(sessao().codigoEmpresa());
    const qint64 bem = PegarParamsBem();
    // The three bases come before the charges: CarregarEncargoContaContabil ends by comparing the
    // fair-value sum with FValorTotalValorJusto, which would otherwise still be that of the last
    // run.
    CarregarValorTotalBem(bem);
    FValorTotalBemSocietario = CarregarValorSocietario(bem, 1);
    FValorTotalValorJusto = CarregarValorSocietario(bem, 2);
    CarregarEncargoContaContabil(bem);
    // Needs both the bases and the finished sums, as the balance is the difference between them.
    GerarTotais();
    // Has to follow the loading, since two of the tabs are shown or hidden by whether their detail
    // set has rows.
    OcultarTabsVazias(bem);
    OcultarCampos();
    // The detail sets are tested and not the totals, which have rows by now even for an asset
    // without charges.
    if (cds(kDetalhes[0]).IsEmpty() && cds(kDetalhes[1]).IsEmpty() && cds(kDetalhes[2]).IsEmpty()) {
        sessao().dialogs().nShowMessage(QStringLiteral("O bem não possui encargos"));
        return;
    }
    if (!Form())
        EscreverTotais();
    MostrarForm();
}

// The asset's value less everything written off from any of its allocation rows.
void TnRukDPConsultaEncargosBem::CarregarValorTotalBem(qint64 bem) {
    // COALESCE matters for an asset without write-offs: SUM would give null there and turn the
    // whole difference into null. An asset of 10,000.00 with write-offs of 1,500.00 and 500.00
    // gives 8,000.00.
    const auto ds = conexao().ExecutarSQL(
        QStringLiteral("SELECT PB.VALOR - (SELECT COALESCE(SUM(B.VALOR), 0) FROM RUKBEMCONTACONTABIL P JOIN RUKBAIXABEMCONTACONTABIL B "
                       "ON B.CODIGOBEMCONTACONTABIL = P.CODIGOBEMCONTACONTABIL WHERE P.CODIGOBEM = PB.CODIGOBEM) AS VALOR "
                       "FROM RUKBEM PB WHERE PB.CODIGOBEM = :pCodigoBem"),
        {{QStringLiteral("pCodigoBem"), ValorGrande(bem)}});
    // An unknown asset returns no row and counts as 0.
    FValorTotalBem = ds->IsEmpty() ? 0 : ds->Value(0).toDouble();
}

// The corporate value of the newest configuration of the kind (1 corporate, 2 fair value) less the
// write-offs; 0 when there is none.
double TnRukDPConsultaEncargosBem::CarregarValorSocietario(qint64 bem, int tipoConfiguracao) {
    // Newest means the highest CODIGOCFGBEM, not the latest starting date. With no configuration
    // of the kind, MAX is null, no row matches and the result is 0. The asset's write-offs are
    // taken off in full for either kind.
    const auto ds = conexao().ExecutarSQL(
        QStringLiteral(
            "SELECT CF.VALORSOCIETARIO - (SELECT COALESCE(SUM(B.VALOR), 0) FROM RUKBEMCONTACONTABIL P JOIN RUKBAIXABEMCONTACONTABIL B "
            "ON B.CODIGOBEMCONTACONTABIL = P.CODIGOBEMCONTACONTABIL WHERE P.CODIGOBEM = CF.CODIGOBEM) AS VALOR "
            "FROM RUKCFGBEM CF WHERE CF.CODIGOBEM = :pCodigoBem AND CF.CODIGOCFGBEM = (SELECT MAX(CODIGOCFGBEM) FROM RUKCFGBEM "
            "WHERE CODIGOBEM = :pCodigoBem AND TIPODEPRECIACAO <> 1 AND TIPOCONFIGURACAO = :pTipo)"),
        {{QStringLiteral("pCodigoBem"), ValorGrande(bem)}, {QStringLiteral("pTipo"), tipoConfiguracao}});
    return ds->IsEmpty() ? 0 : ds->Value(0).toDouble();
}

// Replaces the contents of all the detail and totals sets. Each charge becomes a row on one tab
// and is added at once to that tab's total, so the two cannot drift apart.
void TnRukDPConsultaEncargosBem::CarregarEncargoContaContabil(qint64 bem) {
    for (const char* nome : kDetalhes)
        cds(nome).EmptyDataSet();
    // The totals are emptied as well, otherwise a second run would add to the sum of the first and
    // GerarTotais would append its rows twice.
    for (const char* nome : kTotais)
        cds(nome).EmptyDataSet();
    const auto ds = conexao().ExecutarSQL(
        QStringLiteral("SELECT TIPOENCARGO, TIPODEPRECIACAO, TIPOCONFIGURACAO, CODIGOESTAB, CONTACTB, CODIGOCENTROCUSTO, CODIGOLOCALFISICO, "
                       "DATAINICIAL, DATAFINAL, VALOR FROM RUKENCCONTACONTABIL WHERE CODIGOBEM = :pCodigoBem "
                       "ORDER BY DATAINICIAL, CONTACTB, DATAFINAL, CODIGOENCCONTACONTABIL"),
        {{QStringLiteral("pCodigoBem"), ValorGrande(bem)}});
    // Each tab's fields, found once.
    enum {
        // These names are positions in kCampos, so the two lists must keep the same order; NCampos
        // stays last because it serves as their count.
        TipoEncargo,
        DescrTipoEncargo,
        TipoDepreciacao,
        CodigoEstab,
        Codigoctb,
        CodigoCentroCusto,
        CodigoLocalFisico,
        DataInicial,
        DataFinal,
        Valor,
        NCampos
    };
    static const char* const kCampos[NCampos] = {"TipoEncargo",       "DescrTipoEncargo",  "TipoDepreciacao", "CodigoEstab", "Codigoctb",
                                                 "CodigoCentroCusto", "CodigoLocalFisico", "DataInicial",     "DataFinal",   "Valor"};
    TnField* campos[std::size(kDetalhes)][NCampos];
    for (std::size_t aba = 0; aba < std::size(kDetalhes); ++aba)
        for (int i = 0; i < NCampos; ++i)
            campos[aba][i] = &cds(kDetalhes[aba]).FieldByName(QString::fromLatin1(kCampos[i]));
    for (ds->First(); !ds->Eof(); ds->Next()) {
        // Values are read by their position in the SELECT, so a new column belongs at its end.
        const int tipoEncargo = ds->Value(0).toInt();
        const int tipoDepreciacao = ds->Value(1).toInt();
        // A fiscal method goes to the fiscal tab whatever its kind; the others by their kind.
        const int aba = tipoDepreciacao == TiposDepreciacao::Fiscal ? 0 : (ds->Value(2).toInt() == TiposConfiguracao::ValorJusto ? 2 : 1);
        TnClientDataSet& detalhe = cds(kDetalhes[aba]);
        TnField* const* f = campos[aba];
        const double valor = ds->Value(9).toDouble();
        detalhe.Append();
        f[TipoEncargo]->SetAsInteger(tipoEncargo);
        f[DescrTipoEncargo]->SetAsString(TipoEncargoBem::Texto(tipoEncargo));
        f[TipoDepreciacao]->SetAsString(PegarDescrisaoTipoDepreciacao(tipoDepreciacao));
        f[CodigoEstab]->SetAsVariant(ds->Value(3));
        f[Codigoctb]->SetAsVariant(ds->Value(4));
        f[CodigoCentroCusto]->SetAsVariant(ds->Value(5));
        f[CodigoLocalFisico]->SetAsVariant(ds->Value(6));
        f[DataInicial]->SetAsVariant(ds->Value(7));
        f[DataFinal]->SetAsVariant(ds->Value(8));
        f[Valor]->SetAsFloat(valor);
        detalhe.Post();
        // The detail row keeps the amount as stored; the sign of its type is applied only in the
        // total.
        AdicionarValorTotalClient(cds(kTotais[aba]), tipoEncargo, valor);
    }
    for (const char* nome : kDetalhes)
        cds(nome).First();
    // Runs once all the rows are in, because the difference it accepts grows with their number.
    AjusteTotValorJusto();
}

// Creates the "Total Apropriado" row at the first charge of a tab and adds to it from then on. A
// charge of 100.00 with sign 1 followed by one of 30.00 with sign -1 leaves 70.00.
void TnRukDPConsultaEncargosBem::AdicionarValorTotalClient(TnClientDataSet& totais, int tipoEncargo, double valor) {
    // A successful FindKey also places the cursor on the row, which is what Edit then works on.
    if (totais.FindKey({1})) {
        totais.Edit();
    } else {
        totais.Append();
        totais.FieldByName(QStringLiteral("TipoTotal")).SetAsInteger(1);
        totais.FieldByName(QStringLiteral("Descrisao")).SetAsString(QStringLiteral("Total Apropriado"));
        totais.FieldByName(QStringLiteral("ValorTotal")).SetAsFloat(0);
    }
    TnField& total = totais.FieldByName(QStringLiteral("ValorTotal"));
    // Rounding after every addition keeps the small remainders of doubles from building up over
    // many rows.
    total.SetAsFloat(RoundValor(total.AsFloat() + TipoEncargoBem::Sinal(tipoEncargo) * valor));
    totais.Post();
}

// The fair-value charges are rounded month by month; what they miss of the fair-value base by that
// rounding (at most half a cent a row) is taken into "Total Apropriado". A larger difference is a
// balance still to be charged and stays visible in "Saldo a Apropriar".
void TnRukDPConsultaEncargosBem::AjusteTotValorJusto() {
    TnClientDataSet& detalhe = cds(kDetalhes[2]);
    TnClientDataSet& totais = cds(kTotais[2]);
    const double j = FValorTotalValorJusto;
    const double a = apropriado(totais);
    const double diferenca = std::abs(j - a);
    // Twelve rows allow 0.06. With a base of 1,000.00 and 999.96 charged, the 0.04 is taken as
    // rounding and the total becomes 1,000.00; with 999.90 charged, the 0.10 stays as a balance.
    // The 1e-9 covers the inexact storage of doubles, so a difference of just 0.06 is still
    // accepted. A base of 0 is left alone, so that the charged sum is not replaced by zero.
    if (detalhe.IsEmpty() || j == 0 || diferenca < 1e-9 || diferenca > 0.005 * detalhe.RecordCount() + 1e-9)
        return;
    // The row is there: the detail set is not empty, and each of its rows went through
    // AdicionarValorTotalClient.
    totais.FindKey({1});
    totais.Edit();
    totais.FieldByName(QStringLiteral("ValorTotal")).SetAsFloat(RoundValor(j));
    totais.Post();
}

// Adds the base and the balance around the sum already there, once for each load. With a base of
// 8,000.00 and 3,250.00 charged, the balance is 4,750.00. A tab without charges gets both rows
// too: its sum counts as 0, so the balance equals the base.
void TnRukDPConsultaEncargosBem::GerarTotais() {
    const double bases[] = {FValorTotalBem, FValorTotalBemSocietario, FValorTotalValorJusto};
    for (int i = 0; i < 3; ++i) {
        TnClientDataSet& totais = cds(kTotais[i]);
        const double a = apropriado(totais);
        anexarTotal(totais, 0, QStringLiteral("Total Encargos do Bem"), bases[i]);
        anexarTotal(totais, 2, QStringLiteral("Saldo a Apropriar"), RoundValor(bases[i] - a));
        totais.First();
    }
}

// Does nothing without a form of this class, which is also the case in a run that writes its
// totals to the message tree.
void TnRukDPConsultaEncargosBem::OcultarTabsVazias(qint64 bem) {
    auto* form = qobject_cast<TnRukFMConsultaEncargosBem*>(Form());
    if (!form)
        return;
    // The corporate tab depends on a configuration and not on charges, so it shows with an empty
    // grid when the asset is configured but has no charge yet. The other two need at least one
    // row.
    form->SetTabSocietarioVisible(
        conexao().PegarTemRegistro(QStringLiteral("RUKCFGBEM"), QStringLiteral("CODIGOCFGBEM"),
                                   QStringLiteral("CODIGOBEM = :pCodigoBem AND TIPODEPRECIACAO <> 1 AND TIPOCONFIGURACAO = 1"),
                                   {{QStringLiteral("pCodigoBem"), ValorGrande(bem)}}));
    form->aba(QStringLiteral("TabSheetValorJusto"))->visivel = !cds(kDetalhes[2]).IsEmpty();
    form->aba(QStringLiteral("TabSheetFiscal"))->visivel = !cds(kDetalhes[0]).IsEmpty();
}

// A column is shown only when its setting is "1" after trimming; an empty or missing setting hides
// it. Only the visibility changes, and the fields are filled either way.
void TnRukDPConsultaEncargosBem::OcultarCampos() {
    const bool centro = ControleRuk().Valor(QStringLiteral("UTILCENTROCUSTO")).toString().trimmed() == QLatin1String("1");
    const bool local = ControleRuk().Valor(QStringLiteral("UTILLOCALFISICO")).toString().trimmed() == QLatin1String("1");
    for (const char* nome : kDetalhes) {
        cds(nome).FieldByName(QStringLiteral("CodigoCentroCusto")).SetVisible(centro);
        cds(nome).FieldByName(QStringLiteral("CodigoLocalFisico")).SetVisible(local);
    }
}

// Without a screen the totals go into the message tree, one group per tab with charges.
void TnRukDPConsultaEncargosBem::EscreverTotais() {
    const char* const titulos[] = {"Fiscal", "Societário", "Valor Justo"};
    for (int i = 0; i < 3; ++i) {
        // Asked of the detail set, because the totals set holds a base and a balance even for a
        // tab without charges.
        if (cds(kDetalhes[i]).IsEmpty())
            continue;
        // The node returned is the parent of the lines written below it.
        TnMsgNode* grupo = MsgTree(TipoMsg::Informacao, QString::fromUtf8(titulos[i]));
        TnClientDataSet& totais = cds(kTotais[i]);
        for (totais.First(); !totais.Eof(); totais.Next())
            MsgTree(QStringLiteral("%1: %2").arg(totais.FieldByName(QStringLiteral("Descrisao")).AsString(),
                                                 nFormatarNumero(totais.FieldByName(QStringLiteral("ValorTotal")).AsFloat(), kMoeda)),
                    grupo);
        totais.First();
    }
}

// Asks for the starting month. When the person cancels or the date is not valid it returns false
// and leaves the caller's date untouched.
bool TnRukDPConsultaEncargosBem::nInputQueryData(QDate& data) {
    TnkxPowerParam params;
    params.caption = QStringLiteral("Informe a data inicial para recálculo");
    TnkxParamItem& item = params.Add(QStringLiteral("pData"), QStringLiteral("Período Inicial para Recálculo"));
    item.dicionario = QStringLiteral("DICDATAMESANO");
    item.hint = QStringLiteral("Informe a data inicial para recálculo");
    item.requerido = true;
    // Offers the last accepted answer again, so that repeated recalculations need no retyping.
    item.SetAsString(m_ultimaDataRecalculo);
    if (!sessao().dialogs().nDlgScrollBox(params, QStringLiteral("Informe a data inicial para recálculo")))
        return false;
    const QDate d = item.AsDate();
    if (!d.isValid())
        return false;
    // Kept only now that the date has proved valid, so a cancelled or unusable entry is never
    // offered later.
    m_ultimaDataRecalculo = item.AsString();
    // Charges are rebuilt from the start of a month, so any day is brought to the first: 20 June
    // becomes 1 June.
    data = InicioDoMes(d);
    return true;
}

// Rebuilds the asset's charges from the chosen month, unless the company has postings after that
// date, and shows the result.
void TnRukDPConsultaEncargosBem::RecalcularEncargos() {
    QDate data;
    if (!nInputQueryData(data))
        return;
    // Read after the question and before the transaction opens, so that a missing asset code stops
    // the work without one.
    const qint64 bem = PegarParamsBem();
    {
        Connection& c = conexao();
        Transacao t(c);
        ControleContabilizacaoRuk().SetCodigoEmpresa(sessao().codigoEmpresa());
        // Checked inside the transaction and before the rebuild: raising here leaves the block
        // without a commit and with no charge touched.
        if (ControleContabilizacaoRuk().PossuiContabilizacaoAposData(0, data))
            throw nException(QStringLiteral("Operação cancelada, existem períodos apurados após o período informado!"));
        TnRukServicos::RegerarEncargos(bem, data);
        t.commit();
    }
    // Shown again only after the commit: no transaction stays open while a form waits for the person.
    Executar();
    sessao().dialogs().nShowMessage(QStringLiteral("Recálculo concluído"));
}

static const nClassRegistrar<TnRukDPConsultaEncargosBem> reg("TnRukDPConsultaEncargosBem");

// ---------------------------------------------------------------- the form

TnRukFMConsultaEncargosBem::TnRukFMConsultaEncargosBem(QObject* owner) : TnFrmResultado(owner) {
    maximizado = true;
    // One line per tab with the names of its two grids and of their data sources. The tab names
    // are looked up again by OcultarTabsVazias and by the two functions below the constructor, so
    // a new name has to be changed there as well.
    struct Aba {
        const char *nome, *caption, *grade, *dsDetalhe, *gradeTot, *dsTotal;
    };
    for (const Aba& a : {Aba{"TabSheetFiscal", "&Fiscal", "nDBGridFiscal", "DSContaContabil", "nDBGridTotFiscal", "DSTotContaContabil"},
                         Aba{"TabSheetSocietario", "&Societário", "nDBGridSocietario", "DSContaContabilSocietario", "nDBGridTotSocietario",
                             "DsTotContaContabilSocientario"},
                         Aba{"TabSheetValorJusto", "&Valor Justo", "nDBGridValorJusto", "DsContaContabilValorJusto", "nDBGridTotValorJusto",
                             "dsTotContaValorJusto"}}) {
        TnAbaResultado& aba = CriarAba(QString::fromLatin1(a.nome), QString::fromUtf8(a.caption));
        TnGradeResultado& detalhe = aba.CriarGrade(QString::fromLatin1(a.grade), QString::fromLatin1(a.dsDetalhe));
        // Only the detail grid is coloured by row; the totals have no charge type to colour by.
        detalhe.corLinha = &TnRukFMConsultaEncargosBem::DoDrawDataCell;
        TnGradeResultado& total = aba.CriarGrade(QString::fromLatin1(a.gradeTot), QString::fromLatin1(a.dsTotal));
        // The totals are set up as a footer of the tab, so the headings and lines of an ordinary
        // grid are turned off.
        total.rodape = true;
        total.titulos = false;
        total.indicador = false;
        total.linhasColuna = false;
    }
}

// The tab must exist, as the result of the lookup is used without a test; the constructor creates
// it.
bool TnRukFMConsultaEncargosBem::TabSocietarioVisible() const { return aba(QStringLiteral("TabSheetSocietario"))->visivel; }
void TnRukFMConsultaEncargosBem::SetTabSocietarioVisible(bool v) { aba(QStringLiteral("TabSheetSocietario"))->visivel = v; }

// Takes the code from TipoEncargo, which is hidden from the person but still in the row. FindField
// is used and tested because a row may lack the field; it is then coloured as type 0.
int TnRukFMConsultaEncargosBem::DoDrawDataCell(const TnClientDataSet& linha) {
    const TnField* tipo = linha.FindField(QStringLiteral("TipoEncargo"));
    return TipoEncargoBem::Cor(tipo ? tipo->AsInteger() : 0);
}

static const nFormRegistrar<TnRukFMConsultaEncargosBem> regForm("TnRukFMConsultaEncargosBem");
