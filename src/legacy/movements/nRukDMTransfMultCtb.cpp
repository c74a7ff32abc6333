/*
 * Holds the data behind the dialog that splits one item row over several accounts. The caller sets
 * the item with its quantity and value; the target rows then go into m_contas, and m_resumo shows
 * what is left of the item after them. Remainders are computed again from the target rows each
 * time instead of being kept as running totals. ExibirModal shows the dialog through a registered
 * shower and checks a confirmed split before returning, and Linhas hands the targets back.
 */
#include "legacy/movements/nRukDMTransfMultCtb.h"

#include "core/Exceptions.h"
#include "core/Utils.h"
#include "core/Valores.h"
#include "data/ClientDataSet.h"
#include "data/CriarDataSet.h"
#include "db/Connection.h"
#include "menu/Action.h"
#include "base/RukDMTransfMult.h"
#include "registry/Registry.h"

#include <cmath>

// Three in-memory sets: the target accounts, a single row with the remainder, and the header of
// the item being split. None of them records its changes, as the targets are read back whole
// through Linhas.
TnRukDMTransfMultCtb::TnRukDMTransfMultCtb(QObject* owner) : TnDM(owner) {
    m_contas = CriarDataSet(QStringLiteral("nClientDataSet"),
                            {{"ContaCtb", TnFieldType::Float, 0, "Conta Contábil"},
                             {"Quantidade", TnFieldType::Integer},
                             {"ValorPatrimonio", TnFieldType::Float, 0, "Valor do Patrimônio", true, "#,##0.00"},
                             {"CodigoEmpresa", TnFieldType::Integer, 0, nullptr, false}},
                            this);
    m_resumo = CriarDataSet(QStringLiteral("cdsResumo"),
                            {{"CodigoPatrimonioObjCtb", TnFieldType::Float, 0, "Código do Objeto", false},
                             {"Quantidade", TnFieldType::Integer},
                             {"ValorPatrimonio", TnFieldType::Float, 0, "Valor Patrimônio", true, "#,##0.00"}},
                            this);
    m_cabecalho = CriarDataSet(QStringLiteral("cdsDadosObj"),
                               {{"CodigoEmpresa", TnFieldType::Integer, 0, nullptr, false},
                                {"CodigoPatrimonioObjCtb", TnFieldType::Float, 0, "Patrimônio"},
                                {"CodigoEstab", TnFieldType::Integer, 0, "Estabelecimento"},
                                {"ContaCtb", TnFieldType::Float, 0, "Conta Contábil"},
                                {"NumeroItem", TnFieldType::Integer, 0, "Item"},
                                {"NumeroAdicao", TnFieldType::Integer, 0, "Adição"},
                                {"DescrPatrimonio", TnFieldType::String, 100, "Descrição", false},
                                {"ValorPatrimonio", TnFieldType::Float, 0, "Valor", true, "#,##0.00"},
                                {"Quantidade", TnFieldType::Integer, 0, "Quantidade"}},
                               this);
    for (TnClientDataSet* ds : {m_contas, m_resumo, m_cabecalho})
        ds->SetLogChanges(false);
}

void TnRukDMTransfMultCtb::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    Q_UNUSED(handler);
    if (!modulos.contains(Modulo::Patrimonio))
        return;
    // Opened by the transfer only: an action without handler or menu item.
    TnAction& a = actions.NovaAction(QStringLiteral("TnRukDMTransfMultCtb"));
    a.category = QStringLiteral("02 Movimentos");
    a.caption = QStringLiteral("Transferencia Multipla Ctb");
    a.modulo = Modulo::Patrimonio;
    a.SetCriarMenu(false);
}

// Emptied first, so the header of an earlier item never stays on view. Company and item must be
// set before the call; with either at 0 the header remains empty. It also does when the item row
// has no matching PATRIMONIOOBJ row, because of the inner join.
void TnRukDMTransfMultCtb::CarregarCabecalho() {
    m_cabecalho->EmptyDataSet();
    if (FCodigoEmpresa == 0 || FCodigoPatrimonioObjCtb == 0)
        return;
    auto ds = conexao().ExecutarSQL(
        QStringLiteral(
            "select C.CODIGOEMPRESA ,C.CODIGOPATRIMONIOOBJCTB ,C.CODIGOESTAB ,C.CONTACTB ,C.NUMEROITEM ,C.NUMEROADICAO ,C.QUANTIDADE "
            ",C.VALORPATRIMONIO ,O.DESCRPATRIMONIO from PATRIMONIOOBJCTB C join PATRIMONIOOBJ O on C.CODIGOEMPRESA = O.CODIGOEMPRESA and "
            "C.CODIGOPATRIMONIOOBJ = O.CODIGOPATRIMONIOOBJ where C.CODIGOEMPRESA = :pCodigoEmpresa and C.CODIGOPATRIMONIOOBJCTB = :pCodigoObj "),
        {{QStringLiteral("pCodigoEmpresa"), FCodigoEmpresa},
         {QStringLiteral("pCodigoObj"), ValorGrande(std::llround(FCodigoPatrimonioObjCtb))}});
    for (; !ds->Eof(); ds->Next()) {
        m_cabecalho->Append();
        // Each name is looked up in upper case among the columns of the select above, so a field
        // added here must be added there too.
        for (const char* campo : {"CodigoEmpresa", "CodigoPatrimonioObjCtb", "CodigoEstab", "ContaCtb", "NumeroItem", "NumeroAdicao",
                                  "Quantidade", "ValorPatrimonio", "DescrPatrimonio"}) {
            const QString nome = QString::fromLatin1(campo);
            m_cabecalho->FieldByName(nome).SetAsVariant(ds->Value(ds->FieldIndex(nome.toUpper())));
        }
        m_cabecalho->Post();
    }
}

// Adds the row without checking it; a quantity or value beyond the item shows as a negative
// remainder until ValidaDadosOnCloseQuery refuses it.
void TnRukDMTransfMultCtb::AdicionarConta(double conta, int quantidade, double valor) {
    m_contas->Append();
    m_contas->FieldByName(QStringLiteral("CodigoEmpresa")).SetAsInteger(FCodigoEmpresa);
    m_contas->FieldByName(QStringLiteral("ContaCtb")).SetAsFloat(conta);
    m_contas->FieldByName(QStringLiteral("Quantidade")).SetAsInteger(quantidade);
    m_contas->FieldByName(QStringLiteral("ValorPatrimonio")).SetAsFloat(valor);
    m_contas->Post();
    Recalcular();
}

// Although const, it posts a row still being edited, so that what is being typed counts in the
// remainders and the checks. It also walks the set's own cursor and then puts it back, so the grid
// does not lose its place.
std::vector<TnRukDMTransfMultCtb::Linha> TnRukDMTransfMultCtb::Linhas() const {
    std::vector<Linha> r;
    TnClientDataSet& ds = *m_contas;
    if (ds.IsEditing())
        ds.Post();
    const int atual = ds.RecNo();
    for (ds.First(); !ds.Eof(); ds.Next())
        r.push_back({ds.FieldByName(QStringLiteral("ContaCtb")).AsFloat(), ds.FieldByName(QStringLiteral("Quantidade")).AsInteger(),
                     ds.FieldByName(QStringLiteral("ValorPatrimonio")).AsFloat()});
    // Record numbers start at 1; with no current record there is no position to go back to.
    if (atual > 0)
        ds.SetRecNo(atual);
    return r;
}

int TnRukDMTransfMultCtb::QuantidadeRestante() const {
    int resto = FQuantidade;
    for (const Linha& l : Linhas())
        resto -= l.quantidade;
    return resto;
}

// Rounds at every step so that a full split ends at exactly 0, which the checks compare against.
// 100.00 less 33.33, 33.33 and 33.34 goes through 66.67 and 33.34 to 0.00; a tiny binary residue
// would otherwise count as value left over.
double TnRukDMTransfMultCtb::ValorRestante() const {
    double resto = FValorPatrimonio;
    for (const Linha& l : Linhas())
        resto = RoundValor(resto, 2) - RoundValor(l.valor, 2);
    return RoundValor(resto, 2);
}

// Keeps the summary at one row: created on the first call, edited afterwards. The item code is
// written only at creation, so the item has to be set before that first call.
void TnRukDMTransfMultCtb::Recalcular() {
    if (m_resumo->IsEmpty()) {
        m_resumo->Append();
        m_resumo->FieldByName(QStringLiteral("CodigoPatrimonioObjCtb")).SetAsFloat(FCodigoPatrimonioObjCtb);
    } else {
        m_resumo->First();
        m_resumo->Edit();
    }
    m_resumo->FieldByName(QStringLiteral("Quantidade")).SetAsInteger(QuantidadeRestante());
    m_resumo->FieldByName(QStringLiteral("ValorPatrimonio")).SetAsFloat(ValorRestante());
    m_resumo->Post();
}

// Checks the remainder first and the target rows after it, throwing at the first rule broken. With
// no target rows the whole item remains, and an item with positive quantity and value passes.
void TnRukDMTransfMultCtb::ValidaDadosOnCloseQuery() const {
    const int q = QuantidadeRestante();
    const double v = ValorRestante();
    if (q < 0)
        throw nException(QStringLiteral("A quantidade restante não pode ser negativa!"));
    if (v < 0)
        throw nException(QStringLiteral("O Valor do item restante não pode ser negativo!"));
    // Quantity and value must run out together. For 10 units worth 1000.00, targets of 4 and
    // 400.00 leave 6 and 600.00, which is accepted; targets of 10 and 900.00 leave 100.00 on no
    // units, which is refused.
    if ((v != 0 && q == 0) || (v == 0 && q != 0))
        throw nException(
            QStringLiteral("Se a quantidade ou o valor do item restante for zero, deve-se zerar completamente os valores do item!"));
    for (const Linha& l : Linhas()) {
        if (l.quantidade == 0)
            throw nException(QStringLiteral("A quantidade informada não pode ser zero!"));
        if (l.quantidade < 0)
            throw nException(QStringLiteral("Quantidade inválida!"));
        // Tested after rounding, so 0.004 counts as zero.
        if (RoundValor(l.valor, 2) == 0)
            throw nException(QStringLiteral("O valor do item informado não pode ser zero!"));
        const QVariant r = conexao().PegarValorCampo(
            QStringLiteral("PLANOESPEC"), QStringLiteral("CONTAIMOB,TIPOCONTA"), QStringLiteral("CODIGOEMPRESA = :pE and CONTACTB = :pC"),
            {{QStringLiteral("pE"), FCodigoEmpresa}, {QStringLiteral("pC"), ValorGrande(std::llround(l.conta))}});
        // The list follows the order of the fields asked for: CONTAIMOB, then TIPOCONTA. If the
        // lookup gives no list, value(0) is null and the account is refused by the first test. A
        // NULL account type is refused just like type 1.
        const QVariantList c = r.toList();
        if (c.value(0).isNull() || c.value(0).toInt() == 0)
            throw nException(QStringLiteral("A conta contábil deve ser uma conta patrimonial!"));
        if (c.value(1).isNull() || c.value(1).toInt() == 1)
            throw nException(QStringLiteral("A conta contábil não deve ser sintética!"));
    }
}

// Returns the shower's result, with -1 turned into 0 so that callers see an unshown dialog as not
// confirmed. A confirmed split that breaks a rule leaves through an exception instead of a return
// value.
int TnRukDMTransfMultCtb::ExibirModal() {
    const int r = ExibidorDialogo::Exibir(*this);
    if (r == -1)
        return 0;  // nobody to type the targets
    Recalcular();
    // A shower that confirms without the checks (a scripted one) is held to them here.
    if (r == 1)
        ValidaDadosOnCloseQuery();
    return r;
}

void TnRukDMTransfMultCtb::SetExibidor(Exibidor e) {
    if (!e) {
        ExibidorDialogo::Registrar(QStringLiteral("TnRukDMTransfMultCtb"), {});
        return;
    }
    // The cast relies on the shower being registered under this class's own name. The function is
    // captured by value, so it outlives the call.
    ExibidorDialogo::Registrar(QStringLiteral("TnRukDMTransfMultCtb"), [e](TnDM& dm) { return e(static_cast<TnRukDMTransfMultCtb&>(dm)); });
}

// Gives the first broken rule as text, or an empty string when the split holds, for callers that
// want the message rather than the exception.
QString TnRukDMTransfMultCtb::Validar() const {
    try {
        ValidaDadosOnCloseQuery();
    } catch (const nException& ex) {
        return ex.message();
    }
    return {};
}

static const nClassRegistrar<TnRukDMTransfMultCtb> reg("TnRukDMTransfMultCtb");
