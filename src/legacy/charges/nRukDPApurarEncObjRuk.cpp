/*
 * Computes the month's charge of one item row on its account and stores it when asked. Executar
 * lets the base class read the parameters into the F fields and empty cdsEncargo, then checks the
 * item, builds the periods and has the inherited CalcularEncargo put a charge on them. Storing
 * comes last, since InserirEncargos writes whatever cdsEncargo holds by then. The write-offs and
 * percentages are read again on each calculation, so one object can serve several items in turn.
 */
#include "legacy/charges/nRukDPApurarEncObjRuk.h"

#include "core/Utils.h"
#include "legacy/charges/ConfiguracaoPatrimonio.h"
#include "legacy/charges/ParametrosEncargo.h"
#include "menu/Action.h"
#include "registry/Registry.h"
#include "suite/ControleContaCtb.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const QString kCaption = QStringLiteral("Apuração do Encargo do Patrimônio");

const QString kSqlInsert = QStringLiteral(
    "insert into PATRIMONIOENCCTB ( CODIGOEMPRESA ,CODIGOPATRIMONIOOBJCTB ,CONTACTB ,DATAINICIAL ,DATAFINAL ,VALORENCARGO ,VALORPATRIMONIO "
    ",QUANTIDADE ,CODIGOESTAB) values ( :pCODIGOEMPRESA ,:pCODIGOPATRIMONIOOBJCTB ,:pCONTACTB ,:pDATAINICIAL ,:pDATAFINAL ,:pVALORENCARGO "
    ",:pVALORPATRIMONIO ,:pQuantidade ,:pCodigoEstab)");
const QString kSqlDelete = QStringLiteral(
    " delete from PATRIMONIOENCCTB where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb and "
    "DATAINICIAL >= :pDataInicial ");
// EstruturarCalculo reads these columns by position, so their order here must match its Value(0)
// to Value(3).
const QString kSqlBaixas = QStringLiteral(
    "select DATABAIXA ,VALORBAIXA ,QUANTIDADEBAIXA ,BAIXA from PATRIMONIOOBJBAIXA where CODIGOEMPRESA = :pCodigoEmpresa and "
    "CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb and DATABAIXA between :pDataInicial and :pDataFinal order by DATABAIXA ");

// An invalid date is bound as a typed null. In the statements here a comparison with null is never
// true, so a missing pDataInicial deletes nothing instead of everything.
QVariant dataOuNulo(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)); }
QVariant inteiro64(double v) { return QVariant::fromValue<qlonglong>(std::llround(v)); }

}  // namespace

TnRukDPApurarEncObjRuk::TnRukDPApurarEncObjRuk(QObject* owner) : TnRukDPApurarEncargoBase(owner), m_curBaixas(kSqlBaixas) {
    nkxPowerParam()->caption = kCaption;
    ParametrosEncargo::Declarar(*nkxPowerParam(), ParametrosEncargo::Ordem::Conta);
    SetProcessoGravacao(true);
}

// Adds one action for each of the two modules present in the set: with both there are two actions,
// alike except for modulo, and with neither there is none.
void TnRukDPApurarEncObjRuk::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    for (int modulo : {Modulo::Patrimonio, Modulo::Fiscal}) {
        if (!modulos.contains(modulo))
            continue;
        TnAction& a = actions.NovaAction(QStringLiteral("TnRukDPApurarEncObjRuk"));
        a.category = QStringLiteral("Processos");
        a.caption = kCaption;
        a.index = 10;
        a.SetCriarMenu(false);
        // It writes charges when asked: the right to run it is checked.
        a.SetControlaDireito(true);
        a.selecao = PegarVerificaSelecao();
        a.modulo = modulo;
        a.onExecute = handler;
    }
}

void TnRukDPApurarEncObjRuk::PrepararSQLs() {
    TnRukDPApurarEncargoBase::PrepararSQLs();
    m_sqlInsert = kSqlInsert;
    m_sqlDelete = kSqlDelete;
}

// An item that fails the checks leaves cdsEncargo empty and its stored charges untouched, because
// the return comes before GravarEncargoBD and its deletion.
void TnRukDPApurarEncObjRuk::Executar() {
    TnRukDPApurarEncargoBase::Executar();
    if (!ValidarObjeto())
        return;
    EstruturarCalculo();
    CalcularEncargo();
    if (FGravarEncargo)
        GravarEncargoBD();
}

// Runs that are not individual skip both checks.
bool TnRukDPApurarEncObjRuk::ValidarObjeto() {
    if (!FIndividual)
        return true;
    return ValidarContaCtb() && ValidarDataExerc();
}

bool TnRukDPApurarEncObjRuk::ValidarContaCtb() {
    return ControleContaCtb().AsInteger(FCodigoEmpresa, std::llround(FContaCtb.toDouble()), QStringLiteral("TipoEncargo")) != 1;
}

// With a fiscal year starting on 1 January, a run for January passes and one for the December
// before it is refused.
bool TnRukDPApurarEncObjRuk::ValidarDataExerc() {
    // A company without a fiscal year is not held back here.
    const QDate inicio = ConfiguracaoPatrimonio::Ler(FCodigoEmpresa).inicioExercicio;
    return !inicio.isValid() || inicio <= FDataInicial;
}

void TnRukDPApurarEncObjRuk::CarregarBaixa() {
    m_curBaixas.Abrir(conexao(), {{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa},
                                  {QStringLiteral("pCodigoPatrimonioObjCtb"), inteiro64(FCodigoObjRukCtb)},
                                  {QStringLiteral("pDataInicial"), dataOuNulo(FDataInicial)},
                                  {QStringLiteral("pDataFinal"), dataOuNulo(FDataFinal)}});
}

// Builds the rows without their charge. An ordinary month becomes one row directly; otherwise
// there is a row for each day, and AgruparDados joins equal days at the end. It returns with no
// rows when a date is missing or the item was acquired after the month.
void TnRukDPApurarEncObjRuk::EstruturarCalculo() {
    CarregarBaixa();
    CarregarPercentual();
    if (!FDataInicial.isValid() || !FDataFinal.isValid())
        return;
    struct Baixa {
        QDate data;
        double valor;
        int quantidade;
        int baixa;
    };
    std::vector<Baixa> baixas;
    // Starts from where CarregarBaixa left the cursor, so nothing may advance it in between. The
    // rows are copied because the day loop goes through them again for each day.
    for (SQLDataSet& b = *curBaixas(); !b.Eof(); b.Next())
        baixas.push_back({b.Value(0).toDate(), b.Value(1).toDouble(), b.Value(2).toInt(), b.Value(3).toInt()});
    struct Percentual {
        QDate inicial, final_;
        double percentual;
    };
    std::vector<Percentual> percentuais;
    TnClientDataSet& perc = *curPercentual();
    for (perc.First(); !perc.Eof(); perc.Next())
        percentuais.push_back({perc.FieldByName(QStringLiteral("DATAINICIAL")).AsDate(), perc.FieldByName(QStringLiteral("DATAFINAL")).AsDate(),
                               perc.FieldByName(QStringLiteral("PERCENTUAL")).AsFloat()});

    // The totals passed in must leave out the write-offs of this month: the day loop subtracts
    // those itself and they would count twice.
    double valor = RoundValor((FValorPatrimonio - FValorBaixaTotal).toDouble(), 2);
    int quantidade = FQuantidade - FQuantidadeBaixas;
    // The yearly percentage becomes a monthly one, cut and not rounded at six decimals: 20 / 12
    // gives 1.666666.
    const double taxa = TruncateValor(FPercentEncargo.toDouble() / 12.0, 6);
    const double conta = FContaCtb.toDouble();
    // An account without a limit limits nothing.
    const QVariant limiteConta = ControleContaCtb().Valor(FCodigoEmpresa, std::llround(conta), QStringLiteral("LimiteEncargo"));
    const double limite = limiteConta.isNull() ? 100.0 : limiteConta.toDouble();
    const QDate primeiro(FDataInicial.year(), FDataInicial.month(), 1);
    // The days of the month of pDataFinal, in the month of pDataInicial (the same month for every caller).
    const int ultimoDia = std::min(FDataFinal.daysInMonth(), FDataInicial.daysInMonth());
    const QDate ultimo(FDataInicial.year(), FDataInicial.month(), ultimoDia);
    // A missing acquisition date becomes a very old one, so the item counts as held for the whole
    // month.
    const QDate aquisicao = FDataAquisicao.isValid() ? FDataAquisicao : QDate(1899, 12, 30);
    if (aquisicao > ultimo)
        return;  // not held yet in the month

    const bool adquiridoNoMes = aquisicao.year() == FDataInicial.year() && aquisicao.month() == FDataInicial.month();
    if (!adquiridoNoMes && baixas.empty() && percentuais.empty()) {
        // The day number is 31 whatever the length of the month; the real span is in the two
        // dates. With a value of 1000.00 and an account limit of 80, the row carries 800.00.
        AdicionarLinha(31, primeiro, ultimo, {}, conta, RoundValor(valor * limite / 100.0, 2), quantidade, taxa, {});
        return;
    }

    bool encerrado = false;  // a write-off whose rest continues in a new item row
    // The item counts from its acquisition day: acquired on the 15th, it gets rows from the 15th
    // to the last day.
    const int inicio = aquisicao < FDataInicial ? 1 : aquisicao.day();
    for (int n = inicio; n <= ultimoDia; ++n) {
        const QDate dia(FDataInicial.year(), FDataInicial.month(), n);
        // CalcularValorPatrimonio: a write-off counts from the day after it.
        for (const Baixa& b : baixas) {
            // A write-off on the 10th first lowers the value on the 11th. One on the last day
            // changes nothing in this month, as the loop ends before the day after it.
            if (b.data != dia.addDays(-1))
                continue;
            valor -= RoundValor(b.valor, 2);
            quantidade -= b.quantidade;
            if (b.baixa == 2)
                encerrado = true;
        }
        // The flag stays set, so the value remains zero for the rest of the month even though
        // later write-offs are still subtracted above.
        if (encerrado)
            valor = 0;
        const double valorDia = RoundValor(valor * limite / 100.0, 2);
        // ProcurarPercentual
        QVariant percentual;
        // Both ends of a percentage period are included, and where periods overlap the first one
        // read wins.
        for (const Percentual& p : percentuais)
            if (p.inicial <= dia && dia <= p.final_) {
                percentual = TruncateValor(p.percentual / 12.0, 6);
                break;
            }
        // A day carries either the item's monthly rate or a percentage of its own, with the other
        // left null. CalcularEncargo passes the rate on only when it is not null.
        AdicionarLinha(n, dia, dia, {}, conta, valorDia, quantidade, percentual.isNull() ? QVariant(taxa) : QVariant(), percentual);
    }
    AgruparDados();
}

void TnRukDPApurarEncObjRuk::ExcluirEncargoBD() {
    TnRukDPApurarEncargoBase::ExcluirEncargoBD();
    conexao().ExecutarSQLDireto(m_sqlDelete, {{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa},
                                              {QStringLiteral("pCodigoPatrimonioObjCtb"), inteiro64(FCodigoObjRukCtb)},
                                              {QStringLiteral("pDataInicial"), dataOuNulo(FDataInicial)}});
}

// With no rows it ends here, so after the deletion the month simply has no charge.
void TnRukDPApurarEncObjRuk::InserirEncargos() {
    TnRukDPApurarEncargoBase::InserirEncargos();
    Connection& c = conexao();
    TnClientDataSet& ds = cdsEncargo();
    if (ds.IsEmpty())
        return;
    // The item row's establishment, once: every row is of the same item.
    const QVariant estab = c.PegarValorCampo(
        QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("CODIGOESTAB"),
        QStringLiteral("CODIGOEMPRESA = :pCodigoEmpresa and CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb"),
        {{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa}, {QStringLiteral("pCodigoPatrimonioObjCtb"), inteiro64(FCodigoObjRukCtb)}});
    // Keeps the parameter an integer when the item has no establishment.
    const QVariant semEstab(QMetaType(QMetaType::Int));
    for (ds.First(); !ds.Eof(); ds.Next())
        c.ExecutarSQLDireto(m_sqlInsert, {{QStringLiteral("pCodigoEmpresa"), ds.FieldByName(QStringLiteral("CodigoEmpresa")).AsInteger()},
                                          {QStringLiteral("pCodigoPatrimonioObjCtb"),
                                           inteiro64(ds.FieldByName(QStringLiteral("CodigoPatrimonioObjCtb")).AsFloat())},
                                          {QStringLiteral("pContaCtb"), inteiro64(ds.FieldByName(QStringLiteral("ContaCtb")).AsFloat())},
                                          {QStringLiteral("pDataInicial"), ds.FieldByName(QStringLiteral("DataInicial")).AsDate()},
                                          {QStringLiteral("pDataFinal"), ds.FieldByName(QStringLiteral("DataFinal")).AsDate()},
                                          {QStringLiteral("pValorEncargo"), ds.FieldByName(QStringLiteral("Encargo")).AsFloat()},
                                          {QStringLiteral("pValorPatrimonio"), ds.FieldByName(QStringLiteral("ValorPatrimonio")).AsFloat()},
                                          {QStringLiteral("pQuantidade"), ds.FieldByName(QStringLiteral("Quantidade")).AsInteger()},
                                          {QStringLiteral("pCodigoEstab"), estab.isNull() ? semEstab : estab}});
}

static const nClassRegistrar<TnRukDPApurarEncObjRuk> reg("TnRukDPApurarEncObjRuk");
