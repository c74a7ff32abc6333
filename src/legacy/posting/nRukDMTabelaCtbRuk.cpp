/*
 * Maintains and lists the accounts, histories and complements used for posting each event. Two
 * data modules share helpers that build the select list and the field definitions from the same
 * event table, so both follow one column order; the maintenance module takes twelve events, the
 * query module the first six. In maintenance, ConfigurarCampo switches the charge fields by the
 * charge type of the row's account, and ValidarDado checks the accounts against the chart.
 */
#include "legacy/posting/nRukDMTabelaCtbRuk.h"

#include "core/Exceptions.h"
#include "data/ClientDataSet.h"
#include "data/EnField.h"
#include "db/Connection.h"
#include "db/SQLDataSet.h"
#include "forms/FormModels.h"
#include "legacy/charges/AcoesPatrimonio.h"
#include "legacy/posting/TabelaCtbRuk.h"
#include "registry/Registry.h"
#include "suite/ControleContaCtb.h"

namespace {

const QString kCategoria = QStringLiteral("Antigo Patrimonial\\01 Cadastros\\02 Contabilização");

// Labels of each event's account, history and complement, in table order.
const char* const kRotulos[][3] = {
    {"Debite Encargo", "Histórico Contábil Débito Encargo", "Complemento Débito Encargo"},
    {"Credite Encargo", "Histórico Contábil Crédito Encargo", "Complemento Crédito Encargo"},
    {"Conta Contábil - Reavaliação", "Histórico Contábil - Reavaliação", "Complemento - Reavaliação"},
    {"Conta Contábil Custo Venda", "Histórico Contábil Custo Venda", "Complemento Custo Venda"},
    {"Conta Contábil Custo Perda", "Histórico Contábil Custo Perda", "Complemento Custo Perda"},
    {"Conta Contábil Venda/Perda Encargo", "Histórico Contábil Venda/Perda Encargo", "Complemento Venda/Perda Encargo"},
    {"Conta Contábil Transferência Encargo Filiais", "Histórico Contábil Encargo Transferência", "Complemento - Encargo Transferência"},
    {"Conta Contábil Transferência Custo Filiais", "Histórico Contábil Custo Transferência", "Complemento - Transferência"},
    {"Debite PIS", "Histórico Contábil Débito PIS", "Complemento Débito PIS"},
    {"Debite COFINS", "Histórico Contábil Débito COFINS", "Complemento Débito COFINS"},
    {"Credite PIS", "Histórico Contábil Crédito PIS", "Complemento Crédito PIS"},
    {"Credite COFINS", "Histórico Contábil Crédito COFINS", "Complemento Crédito COFINS"},
};

// Events 2 to 5 and 7: the account and history are required (the revaluation, sale and loss costs and the cost transfer).
bool requerido(int evento) { return evento == 2 || evento == 3 || evento == 4 || evento == 7; }

// Defines the three key fields, then three fields for each of the first eventos events. The index
// i reads kEventos and kRotulos together, so both tables must keep the same order and eventos must
// not exceed their 12 rows. With i = 6 the account column is CONTACTBTRANSFENCFILIAIS but the
// history column is CODIGOHISTCTBTRANSFENC, hence the separate conta and resto.
void definir(TnFormDefinicao& d, int eventos) {
    d.campo(QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOEMPRESA")).requerido = true;
    TnDefinicao& conta = d.campo(QStringLiteral("CONTACTB"), QStringLiteral("CONTACTBIMOB"));
    conta.requerido = true;
    conta.label = QStringLiteral("Conta Contábil");
    conta.hint = QStringLiteral("Informe a conta contábil");
    conta.lookup.chaves = QStringLiteral("CODIGOEMPRESA;CONTACTB");
    conta.lookup.modulo = QStringLiteral("nLuxDCPlanoEspec");
    conta.lookup.campoResultado = QStringLiteral("DESCRCONTA");
    d.campo(QStringLiteral("CODIGOESTAB"), QStringLiteral("CODIGOESTAB")).requerido = true;
    for (int i = 0; i < eventos; ++i) {
        const TabelaCtbRuk::Evento& e = TabelaCtbRuk::kEventos[i];
        const QString colConta = QStringLiteral("CONTACTB") + QLatin1String(e.conta);
        TnDefinicao& c = d.campo(colConta, QStringLiteral("CONTACTB"));
        c.label = QString::fromUtf8(kRotulos[i][0]);
        c.hint = i == 6   ? QStringLiteral("Informe a conta contábil transitória para transferência de encargo entre filiais")
                 : i == 7 ? QStringLiteral("Informe a conta contábil transitória para transferência de custo entre filiais")
                          : QStringLiteral("Informe a conta contábil");
        // Counted from zero, events 2, 3, 4 and 7 need account and history, while 6 needs only the
        // account here. The charge events 0, 1 and 5 start optional because ConfigurarEncargos
        // sets them row by row.
        c.requerido = requerido(i) || i == 6;
        c.lookup.chaves = QStringLiteral("CODIGOEMPRESA;CONTACTB");
        // The event's account column is not named like the chart's key, so the local pair is
        // spelled out: for i = 0, CODIGOEMPRESA;CONTACTBDEBENC stands against
        // CODIGOEMPRESA;CONTACTB.
        c.lookup.camposLocais = QStringLiteral("CODIGOEMPRESA;") + colConta;
        c.lookup.modulo = QStringLiteral("nLuxDCPlanoEspec");
        c.lookup.campoResultado = QStringLiteral("DESCRCONTA");
        TnDefinicao& h = d.campo(QStringLiteral("CODIGOHISTCTB") + QLatin1String(e.resto), QStringLiteral("CODIGOHISTCTBATIVO"));
        h.label = QString::fromUtf8(kRotulos[i][1]);
        h.hint = QStringLiteral("Informe o código do histórico contábil");
        h.requerido = requerido(i);
        TnDefinicao& m = d.campo(QStringLiteral("COMPLHISTCTB") + QLatin1String(e.resto));
        m.label = QString::fromUtf8(kRotulos[i][2]);
        m.hint = QStringLiteral("Informe o complemento do lançamento contábil");
        m.tamanho = 300;
    }
}

QString colunas(int eventos) {
    QStringList c{QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CONTACTB"), QStringLiteral("CODIGOESTAB")};
    // Each event takes three entries, so 6 events give 3 + 18 = 21 columns and 12 give 39. The
    // count must equal the one passed to definir, or fields and columns no longer agree.
    c += TabelaCtbRuk::ColunasEventos().mid(0, eventos * 3);
    return c.join(QStringLiteral(", "));
}

}  // namespace

TnRukDMTabelaCtbRuk::TnRukDMTabelaCtbRuk(QObject* owner) : TnDMClientDataSet(owner) {
    TnFormDefinicao& d = Definicao();
    d.sql = QStringLiteral("select ") + colunas(12) + QStringLiteral(" from TABELACTBRUK order by CODIGOEMPRESA, CONTACTB, CODIGOESTAB");
    d.caption = QStringLiteral("Contabilização");
    d.cadCons = QStringLiteral("nRukDCTabelaCtbRuk");
    d.verificaSelecao = QStringLiteral("CODIGOEMPRESA");
    d.tipoForm = TipoForm::CadScrollBox;
    d.podeAlterarChave = false;
    definir(d, 12);
}

void TnRukDMTabelaCtbRuk::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    AcoesPatrimonio::Gerar(*this, QStringLiteral("TnRukDMTabelaCtbRuk"), actions, handler, modulos, kCategoria, QStringLiteral("Contabilização"),
                           2, true);
}

void TnRukDMTabelaCtbRuk::ConfigurarCampo(TnField& campo) {
    TnDMClientDataSet::ConfigurarCampo(campo);
    ConfigurarEncargos();
}

// Locks or opens eleven charge fields by the type of the row's asset account. Type 1 makes them
// read-only and optional; otherwise they become editable and required, complements included, which
// replaces the optional setting from definir. It returns early while the key is unchanged, so
// repeated calls for one row do not look the account up again.
void TnRukDMTabelaCtbRuk::ConfigurarEncargos() {
    TnClientDataSet& ds = nClientDataSet();
    if (!ds.Active())
        return;
    const QString chave = ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).AsString() + ds.FieldByName(QStringLiteral("CONTACTB")).AsString()
                          + ds.FieldByName(QStringLiteral("CODIGOESTAB")).AsString();
    if (chave == m_ultimaChave)
        return;
    const bool encargo = ControleContaCtb().AsInteger(ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).AsInteger(),
                                                      ds.FieldByName(QStringLiteral("CONTACTB")).AsLargeInt(), QStringLiteral("TipoEncargo"))
                         != 1;  // 1 is the only type without charges; an empty type takes them, as the computation reads it
    QStringList campos;
    for (const char* ev : {"DEBENC", "CREDENC", "BAIXAENC"})
        campos << QStringLiteral("CONTACTB") + QLatin1String(ev) << QStringLiteral("CODIGOHISTCTB") + QLatin1String(ev)
               << QStringLiteral("COMPLHISTCTB") + QLatin1String(ev);
    campos << QStringLiteral("CODIGOHISTCTBTRANSFENC") << QStringLiteral("COMPLHISTCTBTRANSFENC");
    for (const QString& c : campos) {
        TnField& f = ds.FieldByName(c);
        f.SetReadOnly(!encargo);
        f.SetRequired(encargo);
    }
    // Stored only after the fields are set, so a lookup that throws leaves the old key and the
    // next call tries again.
    m_ultimaChave = chave;
}

// Runs the inherited checks first and throws at the first account that fails, so a later bad
// account shows only once the earlier one is corrected. An insert can cost twelve queries: one for
// CONTAIMOB and one for each of the eleven listed accounts that is filled.
void TnRukDMTabelaCtbRuk::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    TnClientDataSet& ds = nClientDataSet();
    const int empresa = ds.FieldByName(QStringLiteral("CODIGOEMPRESA")).AsInteger();
    // Column 0 is TIPOCONTA and column 1 CONTAIMOB. The search stays within the row's own company,
    // so an account that exists only in another company comes back as Eof.
    const auto conta = [&](const QString& campo) -> std::unique_ptr<SQLDataSet> {
        return conexao().ExecutarSQL(QStringLiteral("select TIPOCONTA, CONTAIMOB from PLANOESPEC where CODIGOEMPRESA = :pE and CONTACTB = :pC"),
                                     {{QStringLiteral("pE"), empresa}, {QStringLiteral("pC"), ds.FieldByName(campo).AsVariant()}});
    };
    if (ds.State() == TnDataSetState::dsInsert) {
        auto c = conta(QStringLiteral("CONTACTB"));
        // An account absent from the chart is refused, and so is one whose CONTAIMOB is null, not
        // a number or 0, since toInt gives 0 for all three.
        if (c->Eof() || c->Value(1).toString().trimmed().toInt() == 0)
            throw EnField(&ds.FieldByName(QStringLiteral("CONTACTB")), QStringLiteral("A conta contábil deve ser uma conta patrimonial!"));
    }
    for (const char* campo :
         {"CONTACTB", "CONTACTBBAIXAENC", "CONTACTBCREDENC", "CONTACTBDEBENC", "CONTACTBDEBITOCOFINS", "CONTACTBDEBITOPIS", "CONTACTBPERDACUSTO",
          "CONTACTBREAVCUSTO", "CONTACTBVENDACUSTO", "CONTACTBTRANSFCUSTOFILIAIS", "CONTACTBTRANSFENCFILIAIS"}) {
        TnField& f = ds.FieldByName(QString::fromLatin1(campo));
        // Empty accounts are passed over here; whether a field may stay empty is decided by its
        // required setting.
        if (f.IsNull() || f.AsString().trimmed().isEmpty())
            continue;
        auto c = conta(f.FieldName());
        // An account absent from the chart gets the same message as one of type 1; trimming keeps
        // padding from hiding the type.
        if (c->Eof() || c->Value(0).toString().trimmed() == u"1")
            throw EnField(&f, QStringLiteral("Conta contábil inválida! A conta contábil informada deve ser do tipo analítica!"));
    }
}

TnRukDCTabelaCtbRuk::TnRukDCTabelaCtbRuk(QObject* owner) : TnDMClientDataSet(owner) {
    TnFormDefinicao& d = Definicao();
    // Six events give 21 columns, matching the 6 passed to definir below.
    d.sql = QStringLiteral("select ") + colunas(6) + QStringLiteral(" from TABELACTBRUK order by CODIGOEMPRESA, CONTACTB, CODIGOESTAB");
    d.caption = QStringLiteral("Contabilização");
    d.cadCons = QStringLiteral("nRukDMTabelaCtbRuk");
    d.verificaSelecao = QStringLiteral("CODIGOEMPRESA");
    d.logChanges = false;
    d.tipoForm = TipoForm::ConGrid;
    d.podeAlterarChave = false;
    definir(d, 6);
}

void TnRukDCTabelaCtbRuk::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    AcoesPatrimonio::Gerar(*this, QStringLiteral("TnRukDCTabelaCtbRuk"), actions, handler, modulos,
                           QStringLiteral("Antigo Patrimonial\\01 Cadastros\\00 Consultas"), QStringLiteral("Contabilização"), 2, false);
    // Has to come after Gerar, which receives the list searched here; when Find returns null there
    // is no menu entry to suppress.
    if (TnAction* a = actions.Find(QStringLiteral("actTnRukDCTabelaCtbRuk"), Modulo::Patrimonio))
        a->SetCriarMenu(false);
}

static const nClassRegistrar<TnRukDMTabelaCtbRuk> regCad("TnRukDMTabelaCtbRuk");
static const nClassRegistrar<TnRukDCTabelaCtbRuk> regCon("TnRukDCTabelaCtbRuk");
