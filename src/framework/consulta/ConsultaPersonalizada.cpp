/*
 * Holds the definition of a custom query: a catalogue of registers that may be queried, and the
 * registers, fields, filters and sort items picked from it. Catalogue entries start as bare names
 * and are resolved on first use, when the register's module and the database supply its source,
 * key and columns. The editing methods pass through exigirTabela and exigirCampo, which resolve
 * the entry and give the catalogue's own spelling, so the picked lists can be compared exactly.
 * Changes to the picks are announced with alterada. ParaJson and CarregarJson write the definition
 * out and read it back, checking it against the registers as they are now.
 */
#include "consulta/ConsultaPersonalizada.h"

#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "core/Valores.h"
#include "db/Connection.h"
#include "db/SQLDataSet.h"
#include "db/Schema.h"
#include "dm/DMClientDataSet.h"
#include "fields/Rotulos.h"
#include "registry/Registry.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace {

bool mesmoNome(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The table after FROM in a register's SQL: the view a register reads when it writes elsewhere.
QString tabelaDoSql(const QString& sql) {
    // Finds the first FROM followed directly by a name and takes just that name: "select * from
    // v_bens b" gives "V_BENS". Without a match the result is empty.
    static const QRegularExpression re(QStringLiteral("\\bfrom\\s+([A-Za-z_][A-Za-z0-9_]*)"), QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(sql);
    return m.hasMatch() ? m.captured(1).toUpper() : QString();
}

// Limits a source to capitals, digits and underscores, not starting with a digit, because the name
// is written into the SQL text and cannot be a bound parameter. "BENS_2" passes, while "BENS B"
// does not.
bool identificador(const QString& nome) {
    static const QRegularExpression re(QStringLiteral("^[A-Z_][A-Z0-9_]*$"));
    return re.match(nome).hasMatch();
}

TnTipoCampoConsulta tipoDaColuna(const SQLColumnInfo& c) {
    switch (c.type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return TnTipoCampoConsulta::Inteiro;
    case QMetaType::Double:
    // A floating-point column with scale 0 holds whole numbers, so its filter values are read as
    // integers.
    case QMetaType::Float: return c.scale == 0 ? TnTipoCampoConsulta::Inteiro : TnTipoCampoConsulta::Numero;
    case QMetaType::QDate: return TnTipoCampoConsulta::Data;
    case QMetaType::QDateTime: return TnTipoCampoConsulta::DataHora;
    default: return TnTipoCampoConsulta::Texto;
    }
}

// The position in this table is the numeric value of TnOperadorFiltro, and that number is what
// ParaJson stores. Reordering or inserting entries would change the meaning of saved queries; new
// ones belong at the end, together with the enum.
const char* const kOperadores[] = {"=", "<>", ">", ">=", "<", "<=", "Contém", "Começa com", "Está vazio", "Não está vazio"};
constexpr int kQtdOperadores = int(sizeof(kOperadores) / sizeof(kOperadores[0]));

}  // namespace

// Ignores case and gives null for an unknown field. The pointer leads into campos, so it holds
// until that list is rebuilt.
const TnCampoCatalogo* TnTabelaConsulta::campo(const QString& nome) const {
    for (const TnCampoCatalogo& c : campos)
        if (mesmoNome(c.nome, nome))
            return &c;
    return nullptr;
}

TnConsultaPersonalizada::TnConsultaPersonalizada(QObject* owner) : QObject(owner) {}
TnConsultaPersonalizada::~TnConsultaPersonalizada() = default;

// The list keeps the table's order, so an index in it is also the operator's number.
QStringList TnConsultaPersonalizada::TextosOperadores() {
    QStringList out;
    for (const char* t : kOperadores)
        out << QString::fromUtf8(t);
    return out;
}

// Indexes the table without a range check. IncluirFiltro and CarregarJson refuse numbers outside
// it before a filter is stored.
QString TnConsultaPersonalizada::TextoOperador(TnOperadorFiltro op) { return QString::fromUtf8(kOperadores[int(op)]); }

TnTabelaConsulta& TnConsultaPersonalizada::AddTabela(const QString& classe, const QString& grupo, const QString& tipo, const QString& s1,
                                                     const QString& s2, const QString& visao, const QStringList& campos) {
    Q_UNUSED(s1);
    Q_UNUSED(s2);
    // An entry with the same class and type is returned as it stands; the group, view and fields
    // of the second call are then ignored.
    for (auto& t : m_catalogo)
        if (mesmoNome(t->classe, classe) && mesmoNome(t->tipo, tipo))
            return *t;
    // Each entry is allocated separately, so references and pointers to it stay valid while the
    // catalogue grows.
    auto t = std::make_unique<TnTabelaConsulta>();
    t->classe = classe;
    t->grupo = grupo;
    t->tipo = tipo;
    // View and field names are put in capitals because resolver compares them with capitalised
    // names.
    t->visao = visao.toUpper();
    for (const QString& c : campos)
        t->camposPermitidos << c.toUpper();
    m_catalogo.push_back(std::move(t));
    return *m_catalogo.back();
}

TnTabelaConsulta* TnConsultaPersonalizada::FindDM(const QString& classe, const QString& tipo) {
    for (auto& t : m_catalogo)
        if (mesmoNome(t->classe, classe) && mesmoNome(t->tipo, tipo)) {
            // Resolving waits until the entry is first asked for, so a large catalogue creates no
            // modules or database queries up front. If it throws, the entry stays unresolved and
            // the next call tries again.
            if (!t->resolvida)
                resolver(*t);
            return t.get();
        }
    return nullptr;
}

// Fills a catalogue entry from its register's module and from the database: first the source is
// decided and checked, then come the key, the columns, the generated codes and the offered fields.
void TnConsultaPersonalizada::resolver(TnTabelaConsulta& t) {
    if (!nClasseRegistrada(t.classe))
        throw nException(QStringLiteral("O cadastro \"%1\" não está disponível.").arg(t.classe));
    TnDM* dm = CriarDMNovo(t.classe, nullptr, this);
    auto* cadastro = qobject_cast<TnDMClientDataSet*>(dm);
    if (!cadastro) {
        // The module was created for this entry and is not yet stored in it, so it is deleted
        // before the exception leaves. The two refusals below do the same.
        delete dm;
        throw nException(QStringLiteral("O cadastro \"%1\" não pode ser consultado.").arg(t.classe));
    }
    const TnFormDefinicao& def = cadastro->Definicao();
    const QString tabela = def.tabelaGravacao();
    // A view is read only where the register itself reads it: no stored text names a source of its own.
    QString fonte = tabela;
    if (!t.visao.isEmpty()) {
        // The view must be either the table the register writes to or the one its SQL reads from.
        // A register that writes BENS and selects from V_BENS accepts both names and refuses any
        // other.
        if (t.visao != tabela && t.visao != tabelaDoSql(def.sql)) {
            delete dm;
            throw nException(QStringLiteral("O cadastro \"%1\" não lê \"%2\".").arg(t.classe, t.visao));
        }
        fonte = t.visao;
    }
    // The check comes before the name is used in the SELECT below; the query builder later writes
    // the same name into its FROM clause.
    if (!identificador(fonte)) {
        delete dm;
        throw nException(QStringLiteral("O cadastro \"%1\" não pode ser consultado.").arg(t.classe));
    }
    t.modulo = cadastro;
    t.caption = def.caption.isEmpty() ? t.classe : def.caption;
    t.fonte = fonte;
    const QString chave = cadastro->ChavePrimaria();
    t.chave.clear();
    // The module's own key comes first; without one, the schema's key for the written table is
    // used, even when the source is a view. If neither exists, the key stays empty and the builder
    // derives no link from this register's key.
    if (!chave.isEmpty()) {
        for (const QString& c : chave.split(u';', Qt::SkipEmptyParts))
            t.chave << c.trimmed().toUpper();
    } else if (const TabelaDef* td = Schema::global().find(tabela)) {
        t.chave = td->chavePrimaria();
    }
    // The source's columns as the database has them now: a field the register still defines but
    // the table lost is not offered.
    const auto ds = ConexaoSessao().ExecutarSQL(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(fonte));
    t.colunas.clear();
    // Column information and column names are read by the same index further down, so both must
    // come from this one data set.
    QList<SQLColumnInfo> info = ds->columnInfo();
    for (const QString& c : ds->columns())
        t.colunas << c.toUpper();
    t.codigosGerados.clear();
    // Keeps the key columns whose definition has a generator and that the source really has. The
    // builder falls back on them when the full key does not fit the other register.
    for (const QString& c : std::as_const(t.chave))
        if (const TnDefinicao* d = def.find(c); d && !d->gerador.isEmpty() && t.colunas.contains(c))
            t.codigosGerados << c;
    t.campos.clear();
    for (const auto& d : def.campos()) {
        const QString nome = d->nome.toUpper();
        const int i = int(t.colunas.indexOf(nome));
        // A field is left out when the source lacks its column, or when the entry has a list of
        // permitted fields that does not name it. An empty list permits all of them.
        if (i < 0 || (!t.camposPermitidos.isEmpty() && !t.camposPermitidos.contains(nome)))
            continue;
        TnCampoCatalogo c;
        c.nome = nome;
        c.rotulo = d->label.trimmed();
        // The caption falls back in steps, from the field's label to the general caption for that
        // name and then to the column name, so it is not left blank.
        if (c.rotulo.isEmpty())
            c.rotulo = nRotulos::DoNome(nome);
        if (c.rotulo.isEmpty())
            c.rotulo = nome;
        c.tipo = i < info.size() ? tipoDaColuna(info.at(i)) : TnTipoCampoConsulta::Texto;
        // A plain pointer into the module's definition, so it depends on the module kept in
        // t.modulo.
        c.definicao = d.get();
        t.campos.push_back(c);
    }
    // Set last, so that a failure on the way leaves the entry to be resolved anew; the lists
    // cleared above then start empty again.
    t.resolvida = true;
}

// Looks up by class alone, so the first entry of that class is used whatever its type. The entry
// found is resolved before it is returned.
TnTabelaConsulta& TnConsultaPersonalizada::exigirTabela(const QString& classe) {
    for (auto& t : m_catalogo)
        if (mesmoNome(t->classe, classe))
            return *FindDM(t->classe, t->tipo);
    throw nException(QStringLiteral("O cadastro \"%1\" não faz parte do catálogo da consulta.").arg(classe));
}

const TnCampoCatalogo& TnConsultaPersonalizada::exigirCampo(const QString& classe, const QString& campo) {
    TnTabelaConsulta& t = exigirTabela(classe);
    // Being in the catalogue is not enough: the register must already be picked. The test uses
    // t.classe, not the caller's spelling, because contains distinguishes case.
    if (!m_tabelas.contains(t.classe))
        throw nException(QStringLiteral("O cadastro \"%1\" não faz parte da consulta.").arg(t.caption));
    const TnCampoCatalogo* c = t.campo(campo);
    if (!c)
        throw nException(QStringLiteral("O campo %1 não existe em \"%2\".").arg(campo, t.caption));
    return *c;
}

void TnConsultaPersonalizada::IncluirTabela(const QString& classe) {
    TnTabelaConsulta& t = exigirTabela(classe);
    // A repeated register is an error, unlike a repeated field, which IncluirCampo silently
    // ignores.
    if (m_tabelas.contains(t.classe))
        throw nException(QStringLiteral("O cadastro \"%1\" já faz parte da consulta.").arg(t.caption));
    m_tabelas << t.classe;
    emit alterada();
}

void TnConsultaPersonalizada::ExcluirTabela(const QString& classe) {
    const TnTabelaConsulta& t = exigirTabela(classe);
    m_tabelas.removeAll(t.classe);
    // Everything that refers to the register goes with it. A filter or sort item left behind would
    // name a register that has no alias in the built SQL.
    m_campos.removeIf([&](const TnCampoEscolhido& c) { return c.classe == t.classe; });
    m_filtros.removeIf([&](const TnFiltroConsulta& f) { return f.classe == t.classe; });
    m_ordens.removeIf([&](const TnOrdemConsulta& o) { return o.classe == t.classe; });
    emit alterada();
}

void TnConsultaPersonalizada::IncluirCampo(const QString& classe, const QString& campo) {
    const TnCampoCatalogo& c = exigirCampo(classe, campo);
    const QString k = exigirTabela(classe).classe;
    // A second copy would give two result columns the same alias. Nothing changes here, so no
    // signal is sent.
    for (const TnCampoEscolhido& e : std::as_const(m_campos))
        if (e.classe == k && e.campo == c.nome)
            return;
    m_campos.append({k, c.nome});
    emit alterada();
}

void TnConsultaPersonalizada::ExcluirCampo(const QString& classe, const QString& campo) {
    const QString k = exigirTabela(classe).classe;
    m_campos.removeIf([&](const TnCampoEscolhido& e) { return e.classe == k && mesmoNome(e.campo, campo); });
    emit alterada();
}

void TnConsultaPersonalizada::IncluirFiltro(const TnFiltroConsulta& filtro) {
    const TnCampoCatalogo& c = exigirCampo(filtro.classe, filtro.campo);
    // The number is checked now because TextoOperador later uses it as an index. The value is not
    // checked here; Montar converts it and refuses a wrong one.
    if (int(filtro.operador) < 0 || int(filtro.operador) >= kQtdOperadores)
        throw nException(QStringLiteral("Operador inválido no filtro de %1.").arg(c.rotulo));
    // The stored copy takes the catalogue's spelling of class and field, since ExcluirTabela
    // compares the class exactly.
    TnFiltroConsulta f = filtro;
    f.classe = exigirTabela(filtro.classe).classe;
    f.campo = c.nome;
    m_filtros.append(f);
    emit alterada();
}

void TnConsultaPersonalizada::ExcluirFiltro(int indice) {
    // An index outside the list is ignored and sends no signal.
    if (indice >= 0 && indice < m_filtros.size()) {
        m_filtros.removeAt(indice);
        emit alterada();
    }
}

void TnConsultaPersonalizada::IncluirOrdem(const QString& classe, const QString& campo, bool descendente) {
    const TnCampoCatalogo& c = exigirCampo(classe, campo);
    // Items are appended, and their position is their sort priority in ORDER BY.
    m_ordens.append({exigirTabela(classe).classe, c.nome, descendente});
    emit alterada();
}

void TnConsultaPersonalizada::ExcluirOrdem(int indice) {
    if (indice >= 0 && indice < m_ordens.size()) {
        m_ordens.removeAt(indice);
        emit alterada();
    }
}

// Empties the picks but keeps the catalogue, so registers already resolved need not be resolved
// again.
void TnConsultaPersonalizada::Limpar() {
    m_tabelas.clear();
    m_campos.clear();
    m_filtros.clear();
    m_ordens.clear();
    emit alterada();
}

QString TnConsultaPersonalizada::RotuloCampo(const QString& classe, const QString& campo) {
    const TnTabelaConsulta& t = exigirTabela(classe);
    const TnCampoCatalogo* c = t.campo(campo);
    // An unknown field shows the name it was asked for instead of a caption, so messages can still
    // be built for it.
    return t.caption + u'.' + (c ? c->rotulo : campo);
}

QJsonObject TnConsultaPersonalizada::ParaJson() const {
    QJsonArray tabelas;
    for (const QString& classe : m_tabelas)
        for (const auto& t : m_catalogo)
            if (t->classe == classe) {
                // Type and view are saved beside the class so that CarregarJson can recreate the
                // entry when the catalogue does not hold it.
                tabelas.append(
                    QJsonObject{{QStringLiteral("classe"), t->classe}, {QStringLiteral("tipo"), t->tipo}, {QStringLiteral("visao"), t->visao}});
                break;
            }
    QJsonArray campos;
    for (const TnCampoEscolhido& c : m_campos)
        campos.append(QJsonObject{{QStringLiteral("classe"), c.classe}, {QStringLiteral("campo"), c.campo}});
    // The filter value is saved as typed and the operator as its number in the operator table.
    QJsonArray filtros;
    for (const TnFiltroConsulta& f : m_filtros)
        filtros.append(QJsonObject{{QStringLiteral("classe"), f.classe},
                                   {QStringLiteral("campo"), f.campo},
                                   {QStringLiteral("operador"), int(f.operador)},
                                   {QStringLiteral("valor"), f.valor}});
    QJsonArray ordens;
    for (const TnOrdemConsulta& o : m_ordens)
        ordens.append(QJsonObject{
            {QStringLiteral("classe"), o.classe}, {QStringLiteral("campo"), o.campo}, {QStringLiteral("descendente"), o.descendente}});
    return {{QStringLiteral("tabelas"), tabelas},
            {QStringLiteral("campos"), campos},
            {QStringLiteral("filtros"), filtros},
            {QStringLiteral("ordens"), ordens}};
}

// Replaces the current picks with the saved ones, registers first because the fields, filters and
// sort items are checked against them. The old picks are cleared at the start, so a refusal midway
// does not bring them back.
void TnConsultaPersonalizada::CarregarJson(const QJsonObject& json, const QString& nomeConsulta) {
    Limpar();
    const QString tipoPadrao = QStringLiteral("Cadastro");
    for (const auto& v : json.value(QStringLiteral("tabelas")).toArray()) {
        const QJsonObject o = v.toObject();
        const QString classe = o.value(QStringLiteral("classe")).toString();
        // Saved text without a type is taken as "Cadastro".
        const QString tipo = o.value(QStringLiteral("tipo")).toString(tipoPadrao);
        if (!nClasseRegistrada(classe))
            throw nException(QStringLiteral("A consulta \"%1\" usa o cadastro \"%2\", que não existe mais.").arg(nomeConsulta, classe));
        TnTabelaConsulta* t = FindDM(classe, tipo);
        // A register the catalogue lacks is added with no list of permitted fields, so all its
        // defined columns are offered. For one already there, the saved view is not used.
        if (!t)
            t = &AddTabela(classe, {}, tipo, {}, {}, o.value(QStringLiteral("visao")).toString());
        // Resolves an entry that was just added, which also checks the saved view against the
        // register; for a resolved entry it does nothing.
        FindDM(t->classe, t->tipo);
        if (!m_tabelas.contains(t->classe))
            m_tabelas << t->classe;
    }
    // Every field named anywhere must still be one the register offers.
    auto campo = [&](const QJsonObject& o) -> std::pair<QString, QString> {
        const QString classe = o.value(QStringLiteral("classe")).toString();
        const QString nome = o.value(QStringLiteral("campo")).toString();
        const TnTabelaConsulta* t = nullptr;
        for (auto& c : m_catalogo)
            if (mesmoNome(c->classe, classe) && m_tabelas.contains(c->classe))
                t = c.get();
        if (!t)
            throw nException(QStringLiteral("A consulta \"%1\" usa o cadastro \"%2\", que não existe mais.").arg(nomeConsulta, classe));
        if (!t->campo(nome))
            throw nException(
                QStringLiteral("A consulta \"%1\" usa o campo %2 de \"%3\", que não existe mais.").arg(nomeConsulta, nome, t->caption));
        // Gives the catalogue's spelling of both names, as the editing methods store them.
        return {t->classe, nome.toUpper()};
    };
    for (const auto& v : json.value(QStringLiteral("campos")).toArray()) {
        const auto [classe, nome] = campo(v.toObject());
        m_campos.append({classe, nome});
    }
    for (const auto& v : json.value(QStringLiteral("filtros")).toArray()) {
        const QJsonObject o = v.toObject();
        const auto [classe, nome] = campo(o);
        // The default of -1 makes a missing or non-numeric operator fail the range check; a
        // default of 0 would turn it into "=".
        const int op = o.value(QStringLiteral("operador")).toInt(-1);
        if (op < 0 || op >= kQtdOperadores)
            throw nException(QStringLiteral("A consulta \"%1\" tem um filtro inválido em %2.").arg(nomeConsulta, nome));
        m_filtros.append({classe, nome, TnOperadorFiltro(op), o.value(QStringLiteral("valor")).toString()});
    }
    for (const auto& v : json.value(QStringLiteral("ordens")).toArray()) {
        const QJsonObject o = v.toObject();
        const auto [classe, nome] = campo(o);
        m_ordens.append({classe, nome, o.value(QStringLiteral("descendente")).toBool()});
    }
    // Sent once everything is loaded. Limpar has already sent one for the emptied query, so
    // listeners hear two signals for a successful load.
    emit alterada();
}
