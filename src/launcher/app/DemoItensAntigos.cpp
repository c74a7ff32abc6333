/*
 * Loads a company's sample fixed-asset items and what hangs on them, then computes their charges
 * for January and February. The items go in first, because the allocations, the special rate and
 * the write-off refer to each item by a code that is read back from the database. Every batch of
 * rows passes through one helper that skips rows already present by key. If the first batch adds
 * no item, the whole load ends there, so a repeated run neither writes rows nor computes charges
 * again.
 */
#include "launcher/app/DemoItensAntigos.h"

#include "db/Connection.h"
#include "dm/DMClientDataSet.h"
#include "process/DMPower.h"
#include "process/PowerParam.h"
#include "registry/Registry.h"

#include <QDate>
#include <memory>
#include <utility>
#include <vector>

namespace {

using Valores = std::vector<std::pair<QString, QVariant>>;

// Appends each row unless one with the same `identidade` values is there; gives the rows written.
int carregar(const QString& classe, const std::vector<Valores>& linhas, const QStringList& identidade) {
    // An unregistered class gives 0, the same result as when all the rows are present, so callers
    // cannot tell the two cases apart.
    if (!nClasseRegistrada(classe))
        return 0;
    // The unique_ptr owns the module; dm is only a view of it, and ds belongs to dm, so neither
    // may be used after this function returns.
    std::unique_ptr<TnDM> modulo(CriarDMNovo(classe));
    auto* dm = qobject_cast<TnDMClientDataSet*>(modulo.get());
    if (!dm)
        return 0;
    dm->SetImportacao(true);
    dm->Abrir();
    TnClientDataSet& ds = dm->nClientDataSet();
    int n = 0;
    for (const Valores& v : linhas) {
        // The key values are gathered in the order of `identidade`, not in the order of the row,
        // because Locate pairs them by position with the joined field names. Each name in
        // `identidade` must therefore occur exactly once in every row, in upper or lower case; a
        // missing one would leave fewer values than fields.
        QVariantList chave;
        for (const QString& c : identidade)
            for (const auto& [campo, valor] : v)
                if (campo.compare(c, Qt::CaseInsensitive) == 0)
                    chave << valor;
        // Only the key fields are compared. A row whose key exists is left as it stands, even when
        // its other values differ from the ones given here.
        if (!ds.IsEmpty() && ds.Locate(identidade.join(u';'), chave))
            continue;
        ds.Append();
        for (const auto& [campo, valor] : v)
            ds.FieldByName(campo).SetAsVariant(valor);
        ds.Post();
        ++n;
    }
    return n;
}

}  // namespace

// Takes the company code and the year that the dates are built from. The company's cost centres
// must be loaded before this call, as they are looked up here. The result adds the rows written
// and one for each month computed, so it serves as a sign that something was done rather than as
// an exact row count.
int CarregarItensAntigosDemo(Connection& conn, int e, int ano) {
    const QString E = QStringLiteral("CODIGOEMPRESA");
    if (!nClasseRegistrada(QStringLiteral("TnRukDMPatrimonioObjCtb")))
        return 0;
    struct Item {
        // Unique only within an account: number 1 is both the workstations in account 10 and the
        // notebooks in account 12. Lookups therefore need both values.
        int numero;
        int conta;
        QDate data;
        int quantidade;
        // The value covers the whole row, not one unit: four notebooks make 8000.00, so writing
        // off two takes 4000.00. The rate is a yearly percentage. The first row's 900.00 is what
        // April to December of last year give: 12000.00 at 10 % is 1200.00 a year, or 100.00 a
        // month, for nine months.
        double valor, taxa, acumulado;
        const char* descricao;
    };
    // Accounts 10 (furniture, 10 %) and 12 (computers, 20 %); the first row comes from last year.
    const Item itens[] = {
        {1, 10, QDate(ano - 1, 4, 1), 4, 12000.00, 10, 900.00, "Estação de trabalho em L"},
        {2, 10, QDate(ano, 1, 10), 2, 3000.00, 10, 0, "Armário de aço com duas portas"},
        {1, 12, QDate(ano, 1, 20), 4, 8000.00, 20, 0, "Notebook 14 polegadas"},
        {2, 12, QDate(ano, 2, 5), 1, 6000.00, 20, 0, "Servidor de arquivos"},
    };
    std::vector<Valores> linhas;
    for (const Item& i : itens)
        linhas.push_back({{E, e},
                          {QStringLiteral("CODIGOESTAB"), 1},
                          {QStringLiteral("CONTACTB"), i.conta},
                          {QStringLiteral("NUMEROITEM"), i.numero},
                          {QStringLiteral("NUMEROADICAO"), 0},
                          {QStringLiteral("DATALCTORUK"), i.data},
                          {QStringLiteral("QUANTIDADE"), i.quantidade},
                          {QStringLiteral("VALORPATRIMONIO"), i.valor},
                          {QStringLiteral("PERCENTENCARGO"), i.taxa},
                          {QStringLiteral("VALORENCARGOACUM"), i.acumulado},
                          {QStringLiteral("DESCRPATRIMONIO"), QString::fromUtf8(i.descricao)},
                          {QStringLiteral("BAIXADO"), QStringLiteral("0")},
                          {QStringLiteral("TIPOENTRADA"), 1}});
    // The date is not part of the key, so a call for another year finds the same items and adds
    // none.
    int n = carregar(
        QStringLiteral("TnRukDMPatrimonioObjCtb"), linhas,
        {E, QStringLiteral("CODIGOESTAB"), QStringLiteral("CONTACTB"), QStringLiteral("NUMEROITEM"), QStringLiteral("NUMEROADICAO")});
    // One new item is enough to go on; the later batches then skip whatever they already hold by
    // their own keys.
    if (n == 0)
        return 0;  // the demo's older items were there already

    // Gives the code of an item from its account and number. The rows above do not set that code,
    // so this works only after they have been posted.
    auto chave = [&](int conta, int numero) {
        return conn
            .PegarValorCampo(QStringLiteral("PATRIMONIOOBJCTB"), QStringLiteral("CODIGOPATRIMONIOOBJCTB"),
                             QStringLiteral("CODIGOEMPRESA = :pE and CODIGOESTAB = 1 and CONTACTB = :pC and NUMEROITEM = :pN"),
                             {{QStringLiteral("pE"), e}, {QStringLiteral("pC"), conta}, {QStringLiteral("pN"), numero}})
            .toLongLong();
    };
    // Two analytic cost centres and locations of the company.
    auto analiticos = [&](const QString& tabela, const QString& coluna, const QString& tipo) {
        QList<qint64> r;
        // Table and column names cannot be bound as parameters, so they are put into the text and
        // must come from literals; the company is bound. Rows with a null type are left out too,
        // since a null compared with '1' is not true in SQL. The ordering makes the choice of two
        // repeatable.
        auto rs = conn.ExecutarSQL(
            QStringLiteral("select %1 from %2 where CODIGOEMPRESA = :pE and %3 <> '1' order by %1").arg(coluna, tabela, tipo),
            {{QStringLiteral("pE"), e}});
        for (; !rs->Eof() && r.size() < 2; rs->Next())
            r << rs->Value(0).toLongLong();
        return r;
    };
    std::vector<Valores> centros, locais;
    const QList<qint64> cc = analiticos(QStringLiteral("CENTROCUSTO"), QStringLiteral("CODIGOCENTROCUSTO"), QStringLiteral("TIPOCENTROCUSTO"));
    // Without the table the list stays empty, and no location rows are built further down.
    const QList<qint64> lf = conn.tableExists(QStringLiteral("LOCALFISICO")) ? analiticos(
                                 QStringLiteral("LOCALFISICO"), QStringLiteral("CODIGOLOCALFISICO"), QStringLiteral("TIPOLOCALFISICO"))
                                                                             : QList<qint64>();
    for (const Item& i : itens) {
        const qint64 item = chave(i.conta, i.numero);
        // The first item is split half and half; the others stand in one place.
        const int partes = &i == &itens[0] ? 2 : 1;
        for (int p = 0; p < partes; ++p) {
            // This is an integer division, so the quantity of the split item must be a multiple of
            // the parts. Here 4 units and 12000.00 become 2 units and 6000.00 in each half.
            const int quantidade = i.quantidade / partes;
            const double valor = i.valor / partes;
            // Part p goes to the centre at the same position in the list. A part with no centre at
            // its position gets no row, and the same holds for locations below.
            if (p < cc.size())
                centros.push_back({{E, e},
                                   {QStringLiteral("CODIGOPATRIMONIOOBJCTB"), item},
                                   {QStringLiteral("CODIGOCENTROCUSTO"), cc.at(p)},
                                   {QStringLiteral("DATALCTORUK"), i.data},
                                   {QStringLiteral("QUANTIDADE"), quantidade},
                                   {QStringLiteral("VALORPATRIMONIO"), valor}});
            if (p < lf.size())
                locais.push_back({{E, e},
                                  {QStringLiteral("CODIGOPATRIMONIOOBJCTB"), item},
                                  {QStringLiteral("CODIGOLOCALFISICO"), lf.at(p)},
                                  {QStringLiteral("DATALCTORUK"), i.data},
                                  {QStringLiteral("QUANTIDADE"), quantidade},
                                  {QStringLiteral("VALORPATRIMONIO"), valor}});
        }
    }
    // The two halves of the first item share company, item and date. Each batch adds its centre or
    // location to the key, as otherwise the second half would be taken for a duplicate and
    // skipped.
    const QStringList chaveAlocacao{E, QStringLiteral("CODIGOPATRIMONIOOBJCTB"), QStringLiteral("DATALCTORUK")};
    n += carregar(QStringLiteral("TnRukDMPatrimonioObjCCusto"), centros, chaveAlocacao + QStringList{QStringLiteral("CODIGOCENTROCUSTO")});
    n += carregar(QStringLiteral("TnRukDMPatrimonioObjLFisico"), locais, chaveAlocacao + QStringList{QStringLiteral("CODIGOLOCALFISICO")});

    // The server at 25 % a year in its first quarter.
    n += carregar(QStringLiteral("TnRukDMPatrimonioObjPerc"),
                  {{{E, e},
                    {QStringLiteral("CODIGOPATRIMONIOOBJCTB"), chave(12, 2)},
                    {QStringLiteral("DATAINICIAL"), QDate(ano, 2, 5)},
                    {QStringLiteral("DATAFINAL"), QDate(ano, 3, 31)},
                    {QStringLiteral("PERCENTUAL"), 25.0}}},
                  {E, QStringLiteral("CODIGOPATRIMONIOOBJCTB"), QStringLiteral("DATAINICIAL")});
    // Two of the four notebooks sold on 10/03; the row goes on with the other two.
    n += carregar(QStringLiteral("TnRukDMPatrimonioObjBaixa"),
                  {{{E, e},
                    {QStringLiteral("CODIGOPATRIMONIOOBJCTB"), chave(12, 1)},
                    {QStringLiteral("SEQ"), 1},
                    {QStringLiteral("CODIGOESTAB"), 1},
                    {QStringLiteral("CONTACTB"), 12},
                    {QStringLiteral("TIPOBAIXA"), 1},
                    {QStringLiteral("DATABAIXA"), QDate(ano, 3, 10)},
                    {QStringLiteral("QUANTIDADE"), 4},
                    {QStringLiteral("VALORPATRIMONIO"), 8000.00},
                    {QStringLiteral("QUANTIDADEBAIXA"), 2},
                    {QStringLiteral("VALORBAIXA"), 4000.00},
                    {QStringLiteral("SUMARIABAIXA"), QStringLiteral("Venda de dois notebooks")},
                    {QStringLiteral("BAIXA"), 1}}},
                  {E, QStringLiteral("CODIGOPATRIMONIOOBJCTB"), QStringLiteral("SEQ")});

    // How the items post: charges to the expense and the accumulated depreciation of each account; the
    // cost of sales and losses, their written-off charges and revaluations against the loss account.
    std::vector<Valores> tabela;
    // Each pair is an item account with its accumulated depreciation account: 10 with 20, and 12
    // with 22. The expense account 30 and the loss account 31 serve both. Transfers between
    // branches use the pair itself, the accumulated account for charges and the item account for
    // cost.
    for (const auto& [conta, acumulada] : {std::pair{10, 20}, std::pair{12, 22}})
        tabela.push_back({{E, e},
                          {QStringLiteral("CONTACTB"), conta},
                          {QStringLiteral("CODIGOESTAB"), 1},
                          {QStringLiteral("CONTACTBDEBENC"), 30},
                          {QStringLiteral("CODIGOHISTCTBDEBENC"), 1},
                          {QStringLiteral("COMPLHISTCTBDEBENC"), QStringLiteral("Depreciação [COMPET]")},
                          {QStringLiteral("CONTACTBCREDENC"), acumulada},
                          {QStringLiteral("CODIGOHISTCTBCREDENC"), 1},
                          {QStringLiteral("COMPLHISTCTBCREDENC"), QStringLiteral("Depreciação [COMPET]")},
                          {QStringLiteral("CONTACTBREAVCUSTO"), 31},
                          {QStringLiteral("CODIGOHISTCTBREAVCUSTO"), 2},
                          {QStringLiteral("COMPLHISTCTBREAVCUSTO"), QStringLiteral("Reavaliação - [DESCRBEM]")},
                          {QStringLiteral("CONTACTBVENDACUSTO"), 31},
                          {QStringLiteral("CODIGOHISTCTBVENDACUSTO"), 3},
                          {QStringLiteral("COMPLHISTCTBVENDACUSTO"), QStringLiteral("Venda - [DESCRBEM]")},
                          {QStringLiteral("CONTACTBPERDACUSTO"), 31},
                          {QStringLiteral("CODIGOHISTCTBPERDACUSTO"), 3},
                          {QStringLiteral("COMPLHISTCTBPERDACUSTO"), QStringLiteral("Perda - [DESCRBEM]")},
                          {QStringLiteral("CONTACTBBAIXAENC"), 31},
                          {QStringLiteral("CODIGOHISTCTBBAIXAENC"), 3},
                          {QStringLiteral("COMPLHISTCTBBAIXAENC"), QStringLiteral("Baixa de encargos - [DESCRBEM]")},
                          {QStringLiteral("CONTACTBTRANSFENCFILIAIS"), acumulada},
                          {QStringLiteral("CODIGOHISTCTBTRANSFENC"), 4},
                          {QStringLiteral("COMPLHISTCTBTRANSFENC"), QStringLiteral("Transferência - [DESCRBEM]")},
                          {QStringLiteral("CONTACTBTRANSFCUSTOFILIAIS"), conta},
                          {QStringLiteral("CODIGOHISTCTBTRANSFCUSTO"), 4},
                          {QStringLiteral("COMPLHISTCTBTRANSFCUSTO"), QStringLiteral("Transferência - [DESCRBEM]")}});
    n += carregar(QStringLiteral("TnRukDMTabelaCtbRuk"), tabela, {E, QStringLiteral("CONTACTB"), QStringLiteral("CODIGOESTAB")});

    // The first two months computed, by account, cost centre and location.
    if (nClasseRegistrada(QStringLiteral("TnRukDPApuracaoEncargos"))) {
        std::unique_ptr<TnDM> modulo(CriarDMNovo(QStringLiteral("TnRukDPApuracaoEncargos")));
        // If the cast fails, the months are skipped and the rows written so far still count.
        if (auto* apuracao = qobject_cast<TnDMPowerParam*>(modulo.get()))
            for (int mes = 1; mes <= 2; ++mes) {
                // The last day comes from stepping to the next month and back one day, which also
                // handles leap years: 1 February 2024 gives 1 March, then 29 February.
                const QDate inicio(ano, mes, 1);
                // One module serves both months, so its parameters are cleared and all set again
                // before each run.
                apuracao->LimparParamsINI();
                const std::pair<const char*, QString> params[] = {
                    {"pCodigoEmpresa", QString::number(e)},
                    {"pDataInicial", inicio.toString(QStringLiteral("dd/MM/yyyy"))},
                    {"pDataFinal", inicio.addMonths(1).addDays(-1).toString(QStringLiteral("dd/MM/yyyy"))},
                    {"pIndividual", QStringLiteral("0")},
                    {"pGravarEncargo", QStringLiteral("1")},
                    {"pEncargoCtb", QStringLiteral("1")},
                    {"pEncargoCCusto", QStringLiteral("1")},
                    {"pEncargoLFisico", QStringLiteral("1")}};
                for (const auto& [alias, valor] : params)
                    apuracao->Param(QString::fromLatin1(alias)).SetAsString(valor);
                apuracao->Executar();
                // Counts the run as one, whatever number of charge rows it produces.
                ++n;
            }
    }
    return n;
}
