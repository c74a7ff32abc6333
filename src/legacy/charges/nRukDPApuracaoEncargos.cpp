/*
 * Computes one month of charges for a company by selecting its items with SQL and running a
 * calculator module once per item. Parameters arrive as text; lerParametros checks them and copies
 * them into fields, and both ValidarDado and Executar call it, so a run started without validation
 * still has them. Executar wraps the work in one transaction and calls Apurar for each kind of
 * charge asked for, in the order account, cost centre, location. Apurar takes its statement from
 * sqlObjetos and keeps one query and one module per kind, which later runs reuse.
 */
#include "legacy/charges/nRukDPApuracaoEncargos.h"

#include "base/ControleApuracao.h"
#include "base/ControleUsuario.h"
#include "core/Exceptions.h"
#include "core/Utils.h"
#include "legacy/charges/AcoesPatrimonio.h"
#include "process/FraProgresso.h"
#include "registry/Registry.h"
#include "suite/ControleContaCtb.h"

#include <cmath>
#include <memory>

namespace {

const QString kCaption = QStringLiteral("Apuração dos Encargos dos Patrimônios");
const QString kContexto = QStringLiteral("Apuracao");

// The columns every selection reads; the account's adds the partial write-off's date.
const QString kColunas = QStringLiteral(
    "select P.CODIGOPATRIMONIOOBJCTB ,P.CONTACTB ,P.VALORPATRIMONIO ,P.QUANTIDADE ,P.PERCENTENCARGO ,PE.LIMITEENCARGO ,P.VALORENCARGOACUM "
    ",P.DATALCTORUK ");
// The sums stop strictly before :pDataInicial, so repeating a month does not count the charges it
// stored itself. A sum over no rows is null, which Apurar reads as 0 or passes on as an empty
// item. The text ends with the from and its join, so only further joins or the where may follow
// it. The inner join leaves out items whose account has no PLANOESPEC row.
const QString kSomas = QStringLiteral(
    ",(select sum(PB.VALORBAIXA) from PATRIMONIOOBJBAIXA PB where PB.CODIGOEMPRESA = P.CODIGOEMPRESA and PB.CODIGOPATRIMONIOOBJCTB = "
    "P.CODIGOPATRIMONIOOBJCTB and PB.DATABAIXA < :pDataInicial) VALORBAIXA ,(select sum(PB.QUANTIDADEBAIXA) from PATRIMONIOOBJBAIXA PB "
    "where PB.CODIGOEMPRESA = P.CODIGOEMPRESA and PB.CODIGOPATRIMONIOOBJCTB = P.CODIGOPATRIMONIOOBJCTB and PB.DATABAIXA < :pDataInicial) "
    "QUANTIDADEBAIXA ,(select sum(E.VALORENCARGO) from PATRIMONIOENCCTB E where E.CODIGOEMPRESA = P.CODIGOEMPRESA and "
    "E.CODIGOPATRIMONIOOBJCTB = P.CODIGOPATRIMONIOOBJCTB and E.DATAINICIAL < :pDataInicial) VALORENCARGO "
    "from PATRIMONIOOBJCTB P join PLANOESPEC PE on P.CODIGOEMPRESA = PE.CODIGOEMPRESA and P.CONTACTB = PE.CONTACTB ");
// An account with no charge type takes charges, as the account check of the computation reads it.
const QString kCondicao = QStringLiteral(
    "where P.CODIGOEMPRESA = :pCodigoEmpresa and coalesce(PE.TIPOENCARGO, 0) <> 1 and P.DATALCTORUK <= :pDataFinal ");

// An item that was never added reads as empty text, the same as one left blank, so callers need no
// null test.
QString texto(const TnDMPowerParam& p, const char* alias) {
    const TnkxParamItem* i = p.nkxPowerParam()->FindParam(QString::fromLatin1(alias));
    return i ? i->AsString().trimmed() : QString();
}

// Only text that converts to the integer 1 means yes; blank text, unreadable text and a number
// such as 2 all mean no.
bool sim(const QString& t) {
    qint64 v = 0;
    return nConversao::paraInt64(t, &v) && v == 1;
}

QString textoData(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// A column's value into an item as its text; an empty column leaves the item empty.
void numero(TnDMPowerParam& dm, const char* alias, const QVariant& v) {
    TnkxParamItem& i = dm.Param(QString::fromLatin1(alias));
    if (v.isNull())
        i.Limpar();
    else
        i.SetAsFloat(v.toDouble());
}

// Follows the same null rule as numero and rounds to the nearest whole number, halves away from
// zero, so 2.5 becomes 3. The value passes through a double, so codes stay exact up to 2^53.
void inteiro(TnDMPowerParam& dm, const char* alias, const QVariant& v) {
    TnkxParamItem& i = dm.Param(QString::fromLatin1(alias));
    if (v.isNull())
        i.Limpar();
    else
        i.SetAsInteger(std::llround(v.toDouble()));
}

}  // namespace

TnRukDPApuracaoEncargos::TnRukDPApuracaoEncargos(QObject* owner) : TnDMPowerParam(owner) {
    TnkxPowerParam& p = *nkxPowerParam();
    p.caption = kCaption;
    // Numbers the items in the order they are added, so moving one of the calls below renumbers
    // the items after it.
    int posicao = 0;
    auto item = [&p, &posicao](const char* alias, const QString& caption, const char* dicionario, bool requerido,
                               const QString& hint) -> TnkxParamItem& {
        TnkxParamItem& i = p.Add(QString::fromLatin1(alias), caption);
        i.dicionario = QString::fromLatin1(dicionario);
        i.requerido = requerido;
        i.hint = hint;
        i.posicao = posicao++;
        return i;
    };
    item("pCodigoEmpresa", {}, "CODIGOEMPRESA", false, QStringLiteral("Informe o código da empresa que deseja fazer o processamento"))
        .selecaoMultipla = true;
    // Not required, because the code takes part in the selection only when pIndividual is 1;
    // otherwise it is read and left unused.
    item("pCodigoPatrimonioObjCtb", {}, "CODIGOPATRIMONIOOBJCTB", false,
         QStringLiteral("Informe o código do objeto que deseja fazer o processamento"));
    item("pDataInicial", QStringLiteral("Data Inicial"), "DICDATA", true, QStringLiteral("Informe a data inicial para filtro do movimento"));
    item("pDataFinal", QStringLiteral("Data Final"), "DICDATA", true, QStringLiteral("Informe a data final para filtro do movimento"));
    item("pEncargoCtb", QStringLiteral("Apurar Encargo Contábil"), "DICSIMNAO", false, {});
    item("pEncargoCCusto", QStringLiteral("Apurar Centro de Custos"), "DICSIMNAO", false, {});
    item("pEncargoLFisico", QStringLiteral("Apurar Locais Físicos"), "DICSIMNAO", false, {});
    item("pIndividual", QStringLiteral("Individual"), "DICSIMNAO", true, QStringLiteral("Informe se o processamento é individual (cadastro)"));
    item("pGravarEncargo", QStringLiteral("Gravar Encargos"), "DICSIMNAO", true,
         QStringLiteral("Informe se deseja gravar os encargos calculados para o objeto"));
    TnkxParamItem& progresso = item("pExibirProgresso", QStringLiteral("Exibir Progresso"), "DICSIMNAO", false,
                                    QStringLiteral("Informe se deseja exibir o progresso durante a geração dos cálculos dos encargos"));
    // Executar opens the progress window only for the text "1", so an item emptied by
    // LimparParamsINI acts like this "0".
    progresso.padrao = QStringLiteral("0");
    progresso.SetAsString(QStringLiteral("0"));
    SetProcessoGravacao(true);
}

TnRukDPApuracaoEncargos::~TnRukDPApuracaoEncargos() {
    // Apurar creates these modules without an owner, so they are destroyed here. The class names
    // and the context must stay the same as the ones it creates them with.
    for (const char* classe : {"TnRukDPApurarEncObjRuk", "TnRukDPApurarEncObjCCusto", "TnRukDPApurarEncObjLFisico"})
        DestruirDM(QString::fromLatin1(classe), kContexto);
}

void TnRukDPApuracaoEncargos::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    // It writes every charge of a company's month: the right to run it is checked.
    AcoesPatrimonio::Gerar(*this, QStringLiteral("TnRukDPApuracaoEncargos"), actions, handler, modulos, QStringLiteral("Processos"), kCaption, 1,
                           true);
}

// Empties the whole parameter list, the "0" of pExibirProgresso included, so a caller that reuses
// the module has to set the company and the dates again before Executar.
void TnRukDPApuracaoEncargos::LimparParamsINI() {
    TnDMPowerParam::LimparParamsINI();
    for (TnkxParamItem* i : nkxPowerParam()->ItensOrdenados())
        i->Limpar();
}

// Throws at the first bad parameter. The fields are assigned only after the company and both dates
// have passed, so a failure leaves the previous values whole.
void TnRukDPApuracaoEncargos::lerParametros() {
    bool ok = false;
    const int empresa = texto(*this, "pCodigoEmpresa").toInt(&ok);
    if (!ok || empresa == 0)
        throw nException(QStringLiteral("Valor inválido para código empresa."));
    QDate inicial, final_;
    if (!nConversao::paraData(texto(*this, "pDataInicial"), &inicial))
        throw nException(QStringLiteral("Valor inválido para data inicial."));
    if (!nConversao::paraData(texto(*this, "pDataFinal"), &final_))
        throw nException(QStringLiteral("Valor inválido para data final."));
    // The computations work on one month: its first day's month and its number of days.
    if (final_ < inicial)
        throw nException(QStringLiteral("A data inicial deve ser anterior a final."));
    // Part of a month is accepted, day 10 to day 20 for example, and so is a single day. The last
    // day of one month to the first of the next is refused.
    if (inicial.year() != final_.year() || inicial.month() != final_.month())
        throw nException(QStringLiteral("A data inicial e a data final devem estar no mesmo mês."));
    FCodigoEmpresa = empresa;
    FDataInicial = inicial;
    FDataFinal = final_;
    double codigo = 0;
    // A blank or unreadable item code becomes 0. That matters only to an individual run, whose
    // selection then looks for item 0.
    FCodigoRuk = nConversao::paraDouble(texto(*this, "pCodigoPatrimonioObjCtb"), &codigo) ? codigo : 0.0;
    FIndividual = sim(texto(*this, "pIndividual"));
    FGravarEncargo = sim(texto(*this, "pGravarEncargo"));
}

void TnRukDPApuracaoEncargos::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    lerParametros();
    // A run that stores nothing changes no period, so neither the user's limit nor later computed
    // months can stand in its way.
    if (!FGravarEncargo)
        return;
    // Empty text means no objection; otherwise the text is itself the message to show.
    const QString limite = ControleUsuario().VerificarLimiteUsuarioLctoRuk(FCodigoEmpresa, 1, FDataInicial, FDataFinal, false);
    if (!limite.isEmpty())
        throw nException(limite);
    // Storing a month deletes the charges of the months after it.
    if (ControleApuracao().ProcurarApuracao(FCodigoEmpresa, FDataFinal, false))
        throw nException(QStringLiteral("Existem apurações em períodos posteriores ao informado."));
}

// Joins the pieces in clause order: columns, sums with their from, extra join, where, extra
// conditions. Only the account kind brings DATABAIXA and leaves out items with a write-off before
// the month; the other two kinds keep those items.
QString TnRukDPApuracaoEncargos::sqlObjetos(Tipo tipo) const {
    QString sql = kColunas;
    if (tipo == Tipo::Conta)
        sql += QStringLiteral(",POB.DATABAIXA ");
    sql += kSomas;
    // A left join keeps items that have no such write-off, with a null DATABAIXA. It relies on at
    // most one BAIXA = 2 row per item, since each matching row repeats the item.
    if (tipo == Tipo::Conta)
        sql += QStringLiteral(
            "left join PATRIMONIOOBJBAIXA POB on POB.CODIGOEMPRESA = P.CODIGOEMPRESA and POB.CODIGOPATRIMONIOOBJCTB = P.CODIGOPATRIMONIOOBJCTB "
            "and POB.BAIXA = 2 ");
    sql += kCondicao;
    if (tipo == Tipo::Conta)
        sql += QStringLiteral(
            "and not exists (select 1 from PATRIMONIOOBJBAIXA POB1 where POB1.CODIGOEMPRESA = P.CODIGOEMPRESA and POB1.CODIGOPATRIMONIOOBJCTB = "
            "P.CODIGOPATRIMONIOOBJCTB and POB1.DATABAIXA < :pDataInicial) ");
    if (FIndividual)
        sql += QStringLiteral(" and P.CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb ");
    // Column 1 is the item code that opens kColunas; a column put in front of it would change the
    // processing order.
    return sql + QStringLiteral("order by 1");
}

void TnRukDPApuracaoEncargos::Executar() {
    TnDMPowerParam::Executar();
    lerParametros();
    std::unique_ptr<TnFraProgresso> progresso;
    if (texto(*this, "pExibirProgresso") == QLatin1String("1")) {
        progresso.reset(CriarProgresso());
        progresso->MostrarSimples();
    }
    FProgresso = progresso.get();
    // FProgresso only borrows the window owned by the local pointer above. This guard is declared
    // after that pointer and so is destroyed before it, which clears the member while the window
    // still exists, even when an exception leaves the method.
    struct Soltar {
        TnFraProgresso*& p;
        ~Soltar() { p = nullptr; }
    } soltar{FProgresso};

    // Only a stored run over all items touches the record of computed months; storing a single
    // item does not make the month computed.
    const bool registra = !FIndividual && FGravarEncargo;
    try {
        // Chart attributes may have changed since the last month.
        ControleContaCtb().Refresh();
        // The transaction object lives inside the try block, so on a failure it is destroyed
        // before the catch below shows its message.
        Transacao t(conexao());
        // The month's charges delete those of every later month, so their records go with them.
        if (registra)
            ControleApuracao().LimparApuracaoBD(FCodigoEmpresa, FDataInicial, QDate(9999, 12, 31), 3);
        // Keep the account charges first: TnRukDPApurarEncObjBase splits the PATRIMONIOENCCTB rows
        // of the same period over the allocations and adds nothing for a day they do not cover.
        if (texto(*this, "pEncargoCtb") == QLatin1String("1"))
            Apurar(Tipo::Conta);
        if (texto(*this, "pEncargoCCusto") == QLatin1String("1"))
            Apurar(Tipo::CentroCusto);
        if (texto(*this, "pEncargoLFisico") == QLatin1String("1"))
            Apurar(Tipo::LocalFisico);
        // Comes after the computations, so one that throws never gets as far as recording the
        // month.
        if (registra)
            ControleApuracao().InserirPeriodoApuradoBD(FCodigoEmpresa, FDataInicial, FDataFinal);
        t.commit();
    } catch (const nException& e) {
        // The message is for the screen and the rethrow for the caller, which has to learn that
        // the month failed. Exceptions of types outside nException pass through without this
        // message.
        Msg(TipoMsg::Erro, QStringLiteral("Problema na apuração dos encargos. ") + e.message());
        throw;
    }
    Msg(TipoMsg::Sucesso, QStringLiteral("Apuração dos encargos efetuada com sucesso."));
}

// Runs one kind of charge over the selected items. The references to the query and the module
// below point at members, so what is opened or created here is still there at the next call.
void TnRukDPApuracaoEncargos::Apurar(Tipo tipo) {
    ConsultaReaberta& consulta = tipo == Tipo::Conta ? curObjetosCtb : tipo == Tipo::CentroCusto ? curObjetosCCusto : curObjetosLFisico;
    consulta.SetSQL(sqlObjetos(tipo));
    SqlParams p{{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa},
                {QStringLiteral("pDataInicial"), FDataInicial},
                {QStringLiteral("pDataFinal"), FDataFinal}};
    // Given only when sqlObjetos has put the placeholder into the statement; both places test
    // FIndividual and must go on agreeing.
    if (FIndividual)
        p.set(QStringLiteral("pCodigoPatrimonioObjCtb"), QVariant::fromValue<qlonglong>(std::llround(FCodigoRuk)));
    SQLDataSet& objetos = consulta.Abrir(conexao(), p);
    // Nothing selected is not an error, and the calculator is not even created.
    if (objetos.IsEmpty())
        return;

    // A QPointer becomes null when its object is destroyed elsewhere, so the test below creates a
    // new module instead of using a dead one.
    QPointer<TnDMPowerParam>& dm = tipo == Tipo::Conta ? FDMApurarContaCtb : tipo == Tipo::CentroCusto ? FDMApurarCCusto : FDMApurarLFisico;
    const QString classe = tipo == Tipo::Conta         ? QStringLiteral("TnRukDPApurarEncObjRuk")
                           : tipo == Tipo::CentroCusto ? QStringLiteral("TnRukDPApurarEncObjCCusto")
                                                       : QStringLiteral("TnRukDPApurarEncObjLFisico");
    if (!dm) {
        dm = qobject_cast<TnDMPowerParam*>(CriarDM(classe, nullptr, kContexto));
        if (!dm)
            throw nException(classe + QStringLiteral(" não disponível."));
    }
    // Clears what an earlier run left behind. The values set here hold for the whole loop; those
    // that belong to an item are written again on each pass.
    dm->LimparParamsINI();
    dm->Param(QStringLiteral("pIndividual")).SetAsString(FIndividual ? QStringLiteral("1") : QStringLiteral("0"));
    dm->Param(QStringLiteral("pGravarEncargo")).SetAsString(FGravarEncargo ? QStringLiteral("1") : QStringLiteral("0"));
    dm->Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(FCodigoEmpresa);
    dm->Param(QStringLiteral("pDataInicial")).SetAsString(textoData(FDataInicial));
    dm->Param(QStringLiteral("pDataFinal")).SetAsString(textoData(FDataFinal));

    if (FProgresso) {
        FProgresso->LimparProgressos();
        const QString textoProgresso = tipo == Tipo::Conta         ? QStringLiteral("Processando item...")
                                       : tipo == Tipo::CentroCusto ? QStringLiteral("Processando centros de custo...")
                                                                   : QStringLiteral("Processando locais físicos...");
        FProgresso->ConfigurarProgressoTotal(objetos.RecordCount(), textoProgresso);
    }
    const int cItem = objetos.FieldIndex(QStringLiteral("CODIGOPATRIMONIOOBJCTB"));
    const int cConta = objetos.FieldIndex(QStringLiteral("CONTACTB"));
    const int cValor = objetos.FieldIndex(QStringLiteral("VALORPATRIMONIO"));
    const int cQuantidade = objetos.FieldIndex(QStringLiteral("QUANTIDADE"));
    const int cPercent = objetos.FieldIndex(QStringLiteral("PERCENTENCARGO"));
    const int cLimite = objetos.FieldIndex(QStringLiteral("LIMITEENCARGO"));
    const int cAcum = objetos.FieldIndex(QStringLiteral("VALORENCARGOACUM"));
    const int cData = objetos.FieldIndex(QStringLiteral("DATALCTORUK"));
    const int cBaixa = objetos.FieldIndex(QStringLiteral("VALORBAIXA"));
    const int cQtdBaixa = objetos.FieldIndex(QStringLiteral("QUANTIDADEBAIXA"));
    const int cEncargo = objetos.FieldIndex(QStringLiteral("VALORENCARGO"));
    // DATABAIXA is selected for the account kind alone, so this index may be used only inside that
    // branch.
    const int cDataBaixa = objetos.FieldIndex(QStringLiteral("DATABAIXA"));
    for (objetos.First(); !objetos.Eof(); objetos.Next()) {
        // Only the account kind filters here; the other kinds pass every selected item to their
        // calculator.
        if (tipo == Tipo::Conta) {
            const QDate dataBaixa = objetos.Value(cDataBaixa).toDate();
            if (dataBaixa.isValid() && dataBaixa < FDataInicial)
                continue;
            double resto = RoundValor(objetos.Value(cValor).toDouble() - objetos.Value(cBaixa).toDouble(), 2);
            // An item whose value has been written off entirely, or that has no value, has nothing
            // left to charge.
            if (resto <= 0)
                continue;
            // An account without a limit limits nothing.
            const double limite = objetos.Value(cLimite).isNull() ? 100.0 : objetos.Value(cLimite).toDouble();
            // With 1000.00 left and a limit of 80, at most 800.00 can be charged. If
            // VALORENCARGOACUM holds 300.00, then 500.00 remains: stored charges of 500.00 skip
            // the item, while 499.99 lets it through.
            if (limite != 100.0)
                resto = RoundValor(resto * limite / 100.0, 2);
            // Fully charged already.
            if (RoundValor(resto - objetos.Value(cAcum).toDouble(), 2) <= objetos.Value(cEncargo).toDouble())
                continue;
        }
        // Every item value is rewritten on each pass, nulls as empty, so nothing of the previous
        // item carries over.
        inteiro(*dm, "pCodigoPatrimonioObjCtb", objetos.Value(cItem));
        inteiro(*dm, "pContaCtb", objetos.Value(cConta));
        numero(*dm, "pValorPatrimonio", objetos.Value(cValor));
        inteiro(*dm, "pQuantidade", objetos.Value(cQuantidade));
        numero(*dm, "pValorEncargoAcum", objetos.Value(cAcum));
        numero(*dm, "pPercentEncargo", objetos.Value(cPercent));
        // A missing limit goes out as 100, the same reading the filter above gives it, so both
        // sides work with one figure.
        numero(*dm, "pLimiteEncargo", objetos.Value(cLimite).isNull() ? QVariant(100.0) : objetos.Value(cLimite));
        dm->Param(QStringLiteral("pDataAquisicao")).SetAsDate(objetos.Value(cData).toDate());
        numero(*dm, "pValorBaixaTotal", objetos.Value(cBaixa));
        numero(*dm, "pValorEncargoTotal", objetos.Value(cEncargo));
        inteiro(*dm, "pQuantidadeBaixas", objetos.Value(cQtdBaixa));
        // An exception from one item is not caught here; it ends the whole run, not just that
        // item.
        dm->Executar();
        if (FProgresso)
            FProgresso->IncProgressoTotal();
    }
}

static const nClassRegistrar<TnRukDPApuracaoEncargos> reg("TnRukDPApuracaoEncargos");
