/*
 * Holds the declared database schema and brings a real database up to it. Registrars hand in
 * partial schemas, which Schema::global() merges on demand; Conversao::converter then compares the
 * merged declaration with the database's catalog and creates or alters what is lacking, inside one
 * transaction. On SQLite a table may also be rebuilt to take a rowid key or lose its rowid. The
 * chained TabelaDef calls act on the column or index declared last, so col() or indice() has to
 * come before its modifiers. After the commit the applied schema is published for others to read,
 * and then the registered hooks run.
 */
#include "db/Schema.h"

#include <algorithm>

#include "core/Exceptions.h"
#include "db/Connection.h"
#include "db/TravaEmpresa.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <mutex>

namespace {
// What the last conversion applied; forgotten when a library takes its declarations (and their
// refusal texts) away.
std::mutex g_convertidoMutex;
// Guarded by g_convertidoMutex. Readers take a copy of the pointer under the lock, so a schema
// they are using outlives a reset or a replacement here.
std::shared_ptr<const Schema> g_convertido;
}  // namespace

// Appends without looking for a column of the same name. Money ignores the size and decimals
// passed in and is fixed at 15 and 2.
TabelaDef& TabelaDef::col(const QString& nome, TipoColuna tipo, int tamanho, int decimais) {
    ColunaDef c;
    c.nome = nome.toUpper();
    c.tipo = tipo;
    c.tamanho = tamanho;
    c.decimais = decimais;
    if (tipo == TipoColuna::Money) {
        c.tamanho = 15;
        c.decimais = 2;
    }
    m_colunas.push_back(c);
    return *this;
}

TabelaDef& TabelaDef::notNull() {
    Q_ASSERT(!m_colunas.empty());
    m_colunas.back().notNull = true;
    return *this;
}

TabelaDef& TabelaDef::padrao(const QVariant& valor) {
    Q_ASSERT(!m_colunas.empty());
    m_colunas.back().padrao = valor;
    return *this;
}

// Makes the last column the whole primary key, replacing one set earlier. If chave() later sets a
// key of several columns, the column is created with its plain type and the database no longer
// fills it.
TabelaDef& TabelaDef::autoIncremento() {
    Q_ASSERT(!m_colunas.empty());
    m_colunas.back().autoIncremento = true;
    m_colunas.back().notNull = true;
    m_chave = {m_colunas.back().nome};
    return *this;
}

// Replaces the key instead of adding to it; the order of the columns is kept and becomes the order
// of the PRIMARY KEY.
TabelaDef& TabelaDef::chave(const QStringList& colunas) {
    m_chave.clear();
    for (const QString& c : colunas)
        m_chave << c.toUpper();
    return *this;
}

TabelaDef& TabelaDef::indice(const QString& nome, const QStringList& colunas, bool unico) {
    IndiceDef i{nome.toUpper(), {}, unico, nullptr, {}};
    for (const QString& c : colunas)
        i.colunas << c.toUpper();
    m_indices.push_back(i);
    return *this;
}

// Applies to the index declared last, and mensagemChave calls the function with the values of the
// refused key.
TabelaDef& TabelaDef::mensagemDuplicada(IndiceDef::Mensagem mensagem) {
    Q_ASSERT(!m_indices.empty());
    m_indices.back().mensagem = mensagem;
    return *this;
}

TabelaDef& TabelaDef::parcial(const QString& condicao) {
    Q_ASSERT(!m_indices.empty());
    m_indices.back().condicao = condicao;
    return *this;
}

TabelaDef& TabelaDef::estrangeira(const QStringList& colunas, const QString& tabelaRef, const QStringList& colunasRef, bool cascade) {
    ChaveEstrangeiraDef fk;
    for (const QString& c : colunas)
        fk.colunas << c.toUpper();
    fk.tabelaRef = tabelaRef.toUpper();
    for (const QString& c : colunasRef)
        fk.colunasRef << c.toUpper();
    fk.cascade = cascade;
    m_fks.push_back(fk);
    return *this;
}

// Used for the SQLite form alone: formaDe returns before looking at it on PostgreSQL, where the
// declared key stands.
TabelaDef& TabelaDef::chaveRowid(const QString& coluna) {
    m_rowid = coluna.toUpper();
    return *this;
}

TabelaDef& TabelaDef::semRowid() {
    m_semRowid = true;
    return *this;
}

TabelaDef& TabelaDef::indiceRemovido(const QString& nome) {
    if (!m_removidos.contains(nome.toUpper()))
        m_removidos << nome.toUpper();
    return *this;
}

const ColunaDef* TabelaDef::coluna(const QString& nome) const {
    for (const auto& c : m_colunas)
        if (c.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// Finds the table or creates it, so several declarations can add to one table under the same name,
// whatever its case.
TabelaDef& Schema::tabela(const QString& nome) {
    for (auto& t : m_tabelas)
        if (t.nome().compare(nome, Qt::CaseInsensitive) == 0)
            return t;
    m_tabelas.emplace_back(nome);
    return m_tabelas.back();
}

void Schema::gerador(const QString& nome) {
    if (!m_geradores.contains(nome.toUpper()))
        m_geradores << nome.toUpper();
}

const TabelaDef* Schema::find(const QString& nome) const {
    for (const auto& t : m_tabelas)
        if (t.nome().compare(nome, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// The comparison ignores case because PostgreSQL reports unquoted names in lower case while
// declarations are stored in upper case.
std::pair<const TabelaDef*, const IndiceDef*> Schema::findIndice(const QString& nome) const {
    for (const auto& t : m_tabelas)
        for (const auto& i : t.indices())
            if (i.nome.compare(nome, Qt::CaseInsensitive) == 0)
                return {&t, &i};
    return {nullptr, nullptr};
}

namespace {
// A local static is built at its first use, so registrars that are themselves static objects can
// add to the list in whatever order they are initialised.
std::vector<const Schema*>& partes() {
    static std::vector<const Schema*> p;
    return p;
}
// False means the merged schema is stale. Registrars clear it as they come and go, and the next
// Schema::global() merges again.
bool& globalEmDia() {
    static bool emDia = false;
    return emDia;
}
}  // namespace

// Merges another schema into this one, and what was here first wins: an existing column keeps its
// definition, and a key or rowid column is taken over just when this table has none. Indexes and
// foreign keys are appended without a check for repeats.
void Schema::incorporar(const Schema& outra) {
    for (const auto& t : outra.tabelas()) {
        if (!find(t.nome())) {
            m_tabelas.push_back(t);
            continue;
        }
        TabelaDef& minha = tabela(t.nome());
        for (const auto& c : t.colunas())
            if (!minha.coluna(c.nome)) {
                minha.col(c.nome, c.tipo, c.tamanho, c.decimais);
                // notNull() and padrao() act on the last column, which is the one col() has just
                // appended, so they must follow it directly.
                if (c.notNull)
                    minha.notNull();
                if (!c.padrao.isNull())
                    minha.padrao(c.padrao);
            }
        for (const auto& i : t.indices()) {
            minha.indice(i.nome, i.colunas, i.unico);
            if (i.mensagem)
                minha.mensagemDuplicada(i.mensagem);
            if (!i.condicao.isEmpty())
                minha.parcial(i.condicao);
        }
        for (const auto& fk : t.estrangeiras())
            minha.estrangeira(fk.colunas, fk.tabelaRef, fk.colunasRef, fk.cascade);
        if (minha.chavePrimaria().isEmpty() && !t.chavePrimaria().isEmpty())
            minha.chave(t.chavePrimaria());
        if (minha.colunaRowid().isEmpty() && !t.colunaRowid().isEmpty())
            minha.chaveRowid(t.colunaRowid());
        if (t.semRowidSqlite())
            minha.semRowid();
        for (const QString& i : t.indicesRemovidos())
            minha.indiceRemovido(i);
    }
    for (const auto& g : outra.geradores())
        gerador(g);
}

// Merges the parts afresh after a registrar was added or removed. The same object is refilled, so
// pointers to its tables or columns obtained earlier do not survive such a rebuild.
const Schema& Schema::global() {
    static Schema s;
    if (!globalEmDia()) {
        s = Schema();
        for (const Schema* p : partes())
            s.incorporar(*p);
        globalEmDia() = true;
    }
    return s;
}

SchemaRegistrar::SchemaRegistrar(const std::function<void(Schema&)>& declare) {
    declare(m_parte);
    // The list keeps the address of m_parte, so it stays valid just as long as this object; the
    // destructor has to take it out.
    partes().push_back(&m_parte);
    globalEmDia() = false;
}

SchemaRegistrar::~SchemaRegistrar() {
    {
        // The converted schema is a copy that still holds the message functions of this part, so
        // it is dropped as well; convertido() then falls back to the merged declarations.
        std::lock_guard lock(g_convertidoMutex);
        g_convertido.reset();
    }
    auto& p = partes();
    p.erase(std::remove(p.begin(), p.end(), &m_parte), p.end());
    globalEmDia() = false;
}

// The framework's own tables: the schema version and, on SQLite, the generators.
static void declararTabelasFramework(Schema& s) {
    s.tabela(QStringLiteral("RUK_VERSAOESQUEMA"))
        .col(QStringLiteral("VERSAO"), TipoColuna::Integer)
        .notNull()
        .col(QStringLiteral("ASSINATURA"), TipoColuna::Varchar, 64)
        .notNull()
        .col(QStringLiteral("DATAHORA"), TipoColuna::Timestamp)
        .notNull()
        .chave({QStringLiteral("VERSAO")});
}

// ---------------------------------------------------------------------------------------------
QString Conversao::tipoSql(const ColunaDef& c, bool pg) {
    // A size of 0 means undeclared and gets a default: Numeric with size 0 and 2 decimals becomes
    // NUMERIC(18,2), Varchar becomes VARCHAR(255) and Char becomes CHAR(1).
    switch (c.tipo) {
    case TipoColuna::SmallInt: return QStringLiteral("SMALLINT");
    case TipoColuna::Integer: return QStringLiteral("INTEGER");
    case TipoColuna::BigInt: return QStringLiteral("BIGINT");
    case TipoColuna::Double: return pg ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("DOUBLE");
    case TipoColuna::Money: return QStringLiteral("NUMERIC(15,2)");
    case TipoColuna::Numeric: return QStringLiteral("NUMERIC(%1,%2)").arg(c.tamanho ? c.tamanho : 18).arg(c.decimais);
    case TipoColuna::Varchar: return QStringLiteral("VARCHAR(%1)").arg(c.tamanho ? c.tamanho : 255);
    case TipoColuna::Char: return QStringLiteral("CHAR(%1)").arg(c.tamanho ? c.tamanho : 1);
    case TipoColuna::Memo: return QStringLiteral("TEXT");
    case TipoColuna::Date: return QStringLiteral("DATE");
    case TipoColuna::Timestamp: return QStringLiteral("TIMESTAMP");
    case TipoColuna::Blob: return pg ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
    }
    return QStringLiteral("INTEGER");
}

static QString definicaoColuna(const ColunaDef& c, bool pg, bool chaveSozinha) {
    QString s = c.nome + QStringLiteral(" ");
    // The key is written inline here, so the caller must not add a PRIMARY KEY clause as well. The
    // early return also skips DEFAULT and NOT NULL.
    if (c.autoIncremento && chaveSozinha) {
        // The database fills an omitted key.
        return s + (pg ? QStringLiteral("BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY") : QStringLiteral("INTEGER PRIMARY KEY"));
    }
    s += Conversao::tipoSql(c, pg);
    if (!c.padrao.isNull())
        s += QStringLiteral(" DEFAULT ") + Connection::ValorParaSQL(c.padrao);
    if (c.notNull)
        s += QStringLiteral(" NOT NULL");
    return s;
}

// Fingerprint of the declarations, stored with each schema version. Types are taken in their
// PostgreSQL spelling on both databases, so the same declarations give the same text on either.
// The order of tables, columns and indexes counts. A change in a default, a NOT NULL or a foreign
// key alone does not alter it.
static QString assinatura(const Schema& schema) {
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const auto& t : schema.tabelas()) {
        h.addData(t.nome().toUtf8());
        for (const auto& c : t.colunas())
            h.addData(QStringLiteral("|%1:%2").arg(c.nome, Conversao::tipoSql(c, true)).toUtf8());
        for (const auto& i : t.indices())
            h.addData(QStringLiteral("#%1:%2%3").arg(i.nome, i.colunas.join(u','), i.condicao).toUtf8());
        if (!t.colunaRowid().isEmpty() || t.semRowidSqlite())
            h.addData(QStringLiteral("@%1:%2").arg(t.colunaRowid()).arg(int(t.semRowidSqlite())).toUtf8());
        for (const auto& i : t.indicesRemovidos())
            h.addData(QStringLiteral("-%1").arg(i).toUtf8());
    }
    for (const auto& g : schema.geradores())
        h.addData(g.toUtf8());
    return QString::fromLatin1(h.result().toHex());
}

namespace {
std::vector<std::pair<int, Conversao::Hook>>& hooks() {
    static std::vector<std::pair<int, Conversao::Hook>> h;
    return h;
}

// What the database already has, read once per conversion.
struct Catalogo {
    QHash<QString, QStringList> colunas;  // table -> columns, upper case
    QSet<QString> indices;
    QHash<QString, QString> tabelaDoIndice;  // SQLite: index -> its table
    QSet<QString> geradores;
};

// Names are put in upper case to match the declarations, as PostgreSQL stores unquoted names in
// lower case. The result is a snapshot: converter() keeps its indices up to date as it works but
// does not add the tables it creates to colunas.
Catalogo lerCatalogo(Connection& conn) {
    Catalogo c;
    auto linhas = [&conn](const QString& sql) { return conn.ExecutarSQL(sql)->rows(); };
    if (conn.isPostgres()) {
        for (const auto& r : linhas(QStringLiteral("SELECT table_name, column_name FROM information_schema.columns "
                                                   "WHERE table_schema = current_schema() ORDER BY table_name, ordinal_position")))
            c.colunas[r.at(0).toString().toUpper()] << r.at(1).toString().toUpper();
        for (const auto& r : linhas(QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema()")))
            c.indices << r.at(0).toString().toUpper();
        for (const auto& r :
             linhas(QStringLiteral("SELECT sequence_name FROM information_schema.sequences WHERE sequence_schema = current_schema()")))
            c.geradores << r.at(0).toString().toUpper();
    } else {
        for (const auto& r : linhas(QStringLiteral("SELECT m.name, p.name FROM sqlite_master m, pragma_table_info(m.name) p "
                                                   "WHERE m.type = 'table' ORDER BY m.name, p.cid")))
            c.colunas[r.at(0).toString().toUpper()] << r.at(1).toString().toUpper();
        for (const auto& r : linhas(QStringLiteral("SELECT name, tbl_name FROM sqlite_master WHERE type = 'index'"))) {
            c.indices << r.at(0).toString().toUpper();
            c.tabelaDoIndice.insert(r.at(0).toString().toUpper(), r.at(1).toString().toUpper());
        }
        // On a new SQLite database the generator table is not there yet, and selecting from it
        // would fail.
        if (c.colunas.contains(QStringLiteral("RUK_GERADOR")))
            for (const auto& r : linhas(QStringLiteral("SELECT NOME FROM RUK_GERADOR")))
                c.geradores << r.at(0).toString().toUpper();
    }
    return c;
}
// The key, rowid and foreign keys a table gets on one database.
struct Forma {
    QStringList chave;
    QString rowid;  // SQLite: the column that is the rowid
    bool semRowid = false;
    std::vector<ChaveEstrangeiraDef> fks;
};

// One text per foreign key, so that two of them can be compared and sorted: columns A,B referring
// to C,D of T with cascade give A,B>T(C,D)1.
QString textoFk(const ChaveEstrangeiraDef& fk) {
    return QStringLiteral("%1>%2(%3)%4").arg(fk.colunas.join(u','), fk.tabelaRef, fk.colunasRef.join(u',')).arg(int(fk.cascade));
}

// `adiadas`: tables whose rowid key waits (their rows repeat it), so they keep the declared key.
Forma formaDe(const TabelaDef& t, const Schema& schema, bool pg, const QSet<QString>& adiadas) {
    // Starts from the declared key and foreign keys, which are the final answer on PostgreSQL; the
    // steps below reshape them for SQLite's rowid.
    Forma f{t.chavePrimaria(), {}, false, t.estrangeiras()};
    if (pg)
        return f;
    // Gives an empty text for a table that is unknown, has no rowid column or is deferred, and in
    // those cases references to it stay as declared.
    auto rowidDe = [&](const QString& nome) {
        const TabelaDef* d = schema.find(nome);
        return d && !adiadas.contains(d->nome()) ? d->colunaRowid() : QString();
    };
    for (auto& fk : f.fks) {
        const QString r = rowidDe(fk.tabelaRef);
        const qsizetype i = r.isEmpty() ? -1 : fk.colunasRef.indexOf(r);
        if (i < 0 || fk.colunasRef.size() == 1 || fk.colunas.size() != fk.colunasRef.size())
            continue;
        // The parent's other key columns follow from its rowid: neither the reference nor this
        // table's key needs them.
        const QString filho = fk.colunas.at(i);
        // Suppose a parent has key (EMP, ID) with rowid ID, and the child's key is (EMP, PAI, SEQ)
        // with EMP, PAI referring to EMP, ID. Then filho is PAI, EMP leaves the child's key, which
        // becomes (PAI, SEQ), and the reference becomes PAI to ID. Several foreign keys shorten
        // the same key one after the other.
        QStringList chave = f.chave;
        for (const QString& c : fk.colunas)
            if (c != filho)
                chave.removeAll(c);
        // When the removal would leave no key column, the key stays as it was.
        if (!chave.isEmpty())
            f.chave = chave;
        fk.colunas = {filho};
        fk.colunasRef = {r};
    }
    const QString propria = rowidDe(t.nome());
    if (!propria.isEmpty() && t.coluna(propria)) {
        // The table's own rowid column becomes the whole key, replacing what the foreign keys
        // above left of it.
        f.chave = {propria};
        f.rowid = propria;
    }
    // SQLite accepts WITHOUT ROWID just on a table with a primary key, and it contradicts a column
    // that is the rowid, so the rowid wins.
    f.semRowid = t.semRowidSqlite() && f.rowid.isEmpty() && !f.chave.isEmpty();
    return f;
}

// `soltas`: declared NOT NULL columns the copied rows have no value for; `extras`: columns the
// database has and the declarations do not, kept as they are.
QString ddlTabela(const QString& nome, const TabelaDef& t, const Forma& f, bool pg, const QSet<QString>& soltas = {},
                  const QStringList& extras = {}) {
    QStringList defs;
    const bool chaveSozinha = f.chave.size() == 1;
    // Remembers that a column definition already carries PRIMARY KEY; a second one at the end of
    // the table would be refused.
    bool chaveNaColuna = false;
    for (const auto& c : t.colunas()) {
        ColunaDef d = c;
        if (soltas.contains(d.nome))
            d.notNull = false;
        if (!pg && d.nome == f.rowid) {
            // Exactly this spelling makes the column the rowid.
            defs << d.nome + QStringLiteral(" INTEGER PRIMARY KEY") + (d.notNull ? QStringLiteral(" NOT NULL") : QString());
            chaveNaColuna = true;
            continue;
        }
        defs << definicaoColuna(d, pg, chaveSozinha);
        chaveNaColuna = chaveNaColuna || (d.autoIncremento && chaveSozinha);
    }
    // Extra columns go before the key and foreign keys, because table constraints must follow the
    // column definitions.
    defs << extras;
    if (!f.chave.isEmpty() && !chaveNaColuna)
        defs << QStringLiteral("PRIMARY KEY (%1)").arg(f.chave.join(QStringLiteral(", ")));
    for (const auto& fk : f.fks)
        defs << QStringLiteral("FOREIGN KEY (%1) REFERENCES %2 (%3)%4")
                    .arg(fk.colunas.join(QStringLiteral(", ")), fk.tabelaRef, fk.colunasRef.join(QStringLiteral(", ")),
                         fk.cascade ? QStringLiteral(" ON DELETE CASCADE") : QString());
    return QStringLiteral("CREATE TABLE %1 (%2)%3")
        .arg(nome, defs.join(QStringLiteral(", ")), f.semRowid ? QStringLiteral(" WITHOUT ROWID") : QString());
}

// What a SQLite table is now: its columns with their types, key, rowid and foreign keys.
struct FormaExistente {
    QStringList colunas;
    QHash<QString, QString> tipos;
    Forma forma;
};

FormaExistente lerForma(Connection& conn, const QString& tabela) {
    FormaExistente e;
    const SqlParams p{{QStringLiteral("pTabela"), tabela}};
    // SQLite gives pk as the column's position in the key, counted from 1, and 0 outside it. The
    // map sorts by that position, so a key declared (B, A) reads back as B, A even if A comes
    // first in the table.
    QMap<int, QString> chave;
    const auto colunas = conn.ExecutarSQL(QStringLiteral("SELECT name, type, pk FROM pragma_table_info(:pTabela) ORDER BY cid"), p);
    for (const auto& r : colunas->rows()) {
        const QString nome = r.at(0).toString().toUpper();
        e.colunas << nome;
        e.tipos.insert(nome, r.at(1).toString());
        if (r.at(2).toInt() > 0)
            chave.insert(r.at(2).toInt(), nome);
    }
    e.forma.chave = chave.values();
    const QString sql = conn.PegarValorCampo(QStringLiteral("sqlite_master"), QStringLiteral("sql"),
                                             QStringLiteral("type = 'table' AND name = :pTabela"), p)
                            .toString();
    // SQLite keeps the CREATE TABLE text, and the clause is looked for after its last parenthesis,
    // where a column or default cannot be mistaken for it.
    static const QRegularExpression semRowid(QStringLiteral("\\)\\s*WITHOUT\\s+ROWID\\s*$"), QRegularExpression::CaseInsensitiveOption);
    e.forma.semRowid = semRowid.match(sql).hasMatch();
    // In SQLite a one-column key is an alias of the rowid when its type is exactly INTEGER; a type
    // such as BIGINT makes an ordinary column with a separate index.
    if (e.forma.chave.size() == 1 && !e.forma.semRowid
        && e.tipos.value(e.forma.chave.first()).compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
        e.forma.rowid = e.forma.chave.first();
    QMap<int, ChaveEstrangeiraDef> fks;
    const auto refs = conn.ExecutarSQL(
        QStringLiteral("SELECT id, \"table\", \"from\", \"to\", on_delete FROM pragma_foreign_key_list(:pTabela) ORDER BY id, seq"), p);
    for (const auto& r : refs->rows()) {
        // A foreign key over several columns arrives as one row per column with the same id. The
        // first row creates the entry and the others extend it, in seq order, so both column lists
        // stay paired.
        ChaveEstrangeiraDef& fk = fks[r.at(0).toInt()];
        fk.tabelaRef = r.at(1).toString().toUpper();
        fk.colunas << r.at(2).toString().toUpper();
        fk.colunasRef << r.at(3).toString().toUpper();
        fk.cascade = r.at(4).toString().compare(QLatin1String("CASCADE"), Qt::CaseInsensitive) == 0;
    }
    for (const auto& fk : fks)
        e.forma.fks.push_back(fk);
    return e;
}

// The order of the foreign keys does not matter, so their texts are sorted first; the order of the
// key columns does. Column types, defaults and NOT NULL play no part, so a difference in them does
// not cause a rebuild.
bool mesmaForma(const Forma& a, const Forma& b) {
    QStringList fa, fb;
    for (const auto& fk : a.fks)
        fa << textoFk(fk);
    for (const auto& fk : b.fks)
        fb << textoFk(fk);
    fa.sort();
    fb.sort();
    return a.chave == b.chave && a.rowid == b.rowid && a.semRowid == b.semRowid && fa == fb;
}

// Rebuilds a SQLite table into its declared form: new table, copy in key order, drop, rename.
void reconstruir(Connection& conn, const TabelaDef& t, const Forma& f, const FormaExistente& e) {
    const QString nova = t.nome() + QStringLiteral("_RUKNOVA");
    QSet<QString> soltas;
    // A declared column the old table lacks, with no default, would be null in the copied rows, so
    // ddlTabela must leave out its NOT NULL or the copy would fail.
    for (const auto& c : t.colunas())
        if (!e.colunas.contains(c.nome) && c.padrao.isNull())
            soltas.insert(c.nome);
    QStringList extras;
    QStringList copiadas;
    // Every column the table has now is copied, those no longer declared included, so the rebuild
    // drops no data.
    for (const QString& c : e.colunas) {
        copiadas << c;
        if (!t.coluna(c))
            extras << QStringLiteral("%1 %2").arg(c, e.tipos.value(c));
    }
    conn.ExecutarSQLDireto(ddlTabela(nova, t, f, false, soltas, extras));
    // The copy is sorted by the new key just when the old table has all its columns; a key column
    // that this rebuild introduces cannot be sorted by.
    bool ordenar = !f.chave.isEmpty();
    for (const QString& c : f.chave)
        ordenar = ordenar && e.colunas.contains(c);
    // The same column list serves the INSERT and the SELECT, so values are matched by name even
    // where the new table orders its columns differently.
    conn.ExecutarSQLDireto(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3%4")
                               .arg(nova, copiadas.join(QStringLiteral(", ")), t.nome(),
                                    ordenar ? QStringLiteral(" ORDER BY ") + f.chave.join(QStringLiteral(", ")) : QString()));
    // Dropping the table also drops its indexes, which is why converter() then forgets them in the
    // catalog and creates the declared ones again.
    conn.ExecutarSQLDireto(QStringLiteral("DROP TABLE %1").arg(t.nome()));
    // The rename touches nothing else: views and other tables name the table, which is back at once.
    conn.ExecutarSQLDireto(QStringLiteral("PRAGMA legacy_alter_table = ON"));
    conn.ExecutarSQLDireto(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(nova, t.nome()));
    conn.ExecutarSQLDireto(QStringLiteral("PRAGMA legacy_alter_table = OFF"));
}

// SQLite applies foreign keys through a table's drop: a rebuild runs with them off, turned back on
// at the end whatever happens. They cannot change inside a transaction.
class ChavesEstrangeirasDesligadas {
public:
    explicit ChavesEstrangeirasDesligadas(Connection& conn) : m_conn(conn) {
        // In these cases nothing is changed and m_religar stays false, so the destructor leaves
        // alone a setting that this object did not turn off.
        if (conn.isPostgres() || conn.InTransaction() || !ligadas())
            return;
        conn.ExecutarSQLDireto(QStringLiteral("PRAGMA foreign_keys = OFF"));
        m_religar = true;
    }
    ~ChavesEstrangeirasDesligadas() {
        try {
            religar();
        } catch (const nException&) {  // nothing better to do in a destructor; the next open turns them on
        }
    }
    // Once the conversion's transaction is over.
    void religar() {
        if (!m_religar)
            return;
        // Cleared before the statement runs, so if it throws, the destructor does not try it
        // again.
        m_religar = false;
        m_conn.ExecutarSQLDireto(QStringLiteral("PRAGMA foreign_keys = ON"));
    }
    bool ligadas() { return m_conn.PegarValorCampo(QStringLiteral("pragma_foreign_keys"), QStringLiteral("foreign_keys"), {}).toInt() != 0; }
    ChavesEstrangeirasDesligadas(const ChavesEstrangeirasDesligadas&) = delete;
    ChavesEstrangeirasDesligadas& operator=(const ChavesEstrangeirasDesligadas&) = delete;

private:
    Connection& m_conn;
    bool m_religar = false;
};
}  // namespace

std::shared_ptr<const Schema> Conversao::convertido() {
    {
        std::lock_guard lock(g_convertidoMutex);
        if (g_convertido)
            return g_convertido;
    }
    // Before a conversion there is nothing to share, so this pointer owns nothing and just refers
    // to the static merged schema; it does not keep that schema's contents from being rebuilt.
    return std::shared_ptr<const Schema>(std::shared_ptr<const Schema>{}, &Schema::global());
}

// Returns a number, counted from 1, to pass to RemoverDepoisConverter. Numbers are not reused,
// even after limparHooks(), so an old one cannot remove a newer hook.
int Conversao::FDepoisConverter(Hook hook) {
    static int proximo = 0;
    hooks().emplace_back(++proximo, std::move(hook));
    return proximo;
}
void Conversao::RemoverDepoisConverter(int id) {
    std::erase_if(hooks(), [id](const auto& h) { return h.first == id; });
}
void Conversao::limparHooks() { hooks().clear(); }

// Runs in a fixed order: lock, read the catalog, find rowid keys that must wait, then for each
// table drop retired indexes, create, rebuild or extend it and create its indexes, and last the
// generators and the version row. A throw before the commit leaves the transaction uncommitted.
ConversaoResultado Conversao::converter(Connection& conn, const Schema& declarado) {
    Schema schema;
    declararTabelasFramework(schema);
    for (const auto& t : declarado.tabelas())
        schema.tabela(t.nome()) = t;
    for (const auto& g : declarado.geradores())
        schema.gerador(g);

    const bool pg = conn.isPostgres();
    ConversaoResultado r;
    // Must come before the transaction, as SQLite ignores this setting inside one. Being declared
    // first it is also destroyed last, so after a throw the keys are turned on again once tx is
    // gone.
    ChavesEstrangeirasDesligadas semFks(conn);
    Transacao tx(conn);
    // Two programs starting on a fresh database convert one after the other; the second then finds
    // everything in place.
    TravaEmpresa::travarConversao(conn);
    // Read after the lock is held, so it includes whatever another program has just converted.
    Catalogo cat = lerCatalogo(conn);
    if (!pg && !cat.colunas.contains(QStringLiteral("RUK_GERADOR"))) {
        conn.ExecutarSQLDireto(
            QStringLiteral("CREATE TABLE RUK_GERADOR (NOME VARCHAR(63) NOT NULL PRIMARY KEY, VALOR BIGINT NOT NULL DEFAULT 0)"));
    }
    // A rowid key must be unique by itself: rows written before that repeat it keep the declared key
    // until they are mended, and the conversion says where.
    QSet<QString> adiadas;
    if (!pg)
        for (const auto& t : schema.tabelas()) {
            const QString& k = t.colunaRowid();
            // Nothing to check when no rowid is declared, when the table or the column does not
            // exist yet, or when the column is the rowid already.
            if (k.isEmpty() || !cat.colunas.value(t.nome()).contains(k) || lerForma(conn, t.nome()).forma.rowid == k)
                continue;
            const QVariant repetida = conn.PegarValorCampo(
                QStringLiteral("(SELECT %1 FROM %2 GROUP BY %1 HAVING COUNT(*) > 1) r").arg(k, t.nome()), k, {});
            if (!repetida.isNull()) {
                adiadas.insert(t.nome());
                r.avisos << QStringLiteral("A tabela %1 não foi reconstruída com a chave %2: há linhas repetidas nela (por exemplo %3).")
                                .arg(t.nome(), k, repetida.toString());
            }
        }
    QSet<QString> reconstruidas;
    for (const auto& t : schema.tabelas()) {
        for (const QString& i : t.indicesRemovidos()) {
            // On SQLite a retired name that now belongs to an index of another table is left
            // alone.
            if (!cat.indices.contains(i) || (!pg && cat.tabelaDoIndice.value(i) != t.nome()))
                continue;
            conn.ExecutarSQLDireto(QStringLiteral("DROP INDEX %1").arg(i));
            cat.indices.remove(i);
            ++r.indicesRemovidos;
        }
        const Forma forma = formaDe(t, schema, pg, adiadas);
        if (!cat.colunas.contains(t.nome())) {
            conn.ExecutarSQLDireto(ddlTabela(t.nome(), t, forma, pg));
            ++r.tabelasCriadas;
        } else if (!pg && !mesmaForma(forma, Forma{t.chavePrimaria(), {}, false, t.estrangeiras()})) {
            // Declared with a physical form of its own: rebuilt when the stored one differs.
            const FormaExistente existente = lerForma(conn, t.nome());
            if (!mesmaForma(forma, existente.forma)) {
                // Still on here means the constructor could not turn them off because the caller
                // has a transaction open. Dropping the table would then act on the rows that refer
                // to it, so the conversion stops.
                if (semFks.ligadas())
                    throw nException(
                        QStringLiteral("A tabela %1 precisa ser reconstruída e isso não pode ser feito dentro de uma transação.").arg(t.nome()));
                reconstruir(conn, t, forma, existente);
                reconstruidas.insert(t.nome());
                // The indexes went with the old table; taking them out of the catalog makes the
                // loop below create the declared ones again.
                for (auto it = cat.tabelaDoIndice.cbegin(); it != cat.tabelaDoIndice.cend(); ++it)
                    if (it.value() == t.nome())
                        cat.indices.remove(it.key());
                ++r.tabelasReconstruidas;
            }
        }
        // A table created in this run is not in the snapshot and a rebuilt one already has its
        // declared columns, so neither needs ALTER TABLE.
        if (cat.colunas.contains(t.nome()) && !reconstruidas.contains(t.nome())) {
            const QStringList& existentes = cat.colunas[t.nome()];
            for (const auto& c : t.colunas()) {
                if (existentes.contains(c.nome))
                    continue;
                ColunaDef nova = c;
                // An existing table cannot be given its key this way, so the column is added as an
                // ordinary one.
                nova.autoIncremento = false;
                if (nova.notNull && nova.padrao.isNull())
                    nova.notNull = false;  // rows already there have no value for it
                conn.ExecutarSQLDireto(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(t.nome(), definicaoColuna(nova, pg, false)));
                ++r.colunasAdicionadas;
            }
        }
        for (const auto& i : t.indices()) {
            // A name listed as removed is not created even if it is also declared, or it would be
            // dropped and created at each conversion.
            if (cat.indices.contains(i.nome) || t.indicesRemovidos().contains(i.nome))
                continue;
            if (i.unico && cat.colunas.contains(t.nome())) {
                // Rows written before the rule became an index may repeat a key: the index waits
                // until they are mended, and the conversion says where.
                QStringList naoNulos;
                // Rows with a null in a key column do not collide in a unique index, so they are
                // left out of the search for repeats.
                for (const QString& c : i.colunas)
                    naoNulos << c + QStringLiteral(" IS NOT NULL");
                const QVariant repetida = conn.PegarValorCampo(
                    QStringLiteral("(SELECT %1 FROM %2 WHERE %3 GROUP BY %1 HAVING COUNT(*) > 1) r")
                        .arg(i.colunas.join(QStringLiteral(", ")), t.nome(), naoNulos.join(QStringLiteral(" AND "))),
                    i.colunas.join(QStringLiteral(", ")), {});
                if (!repetida.isNull()) {
                    QStringList valores;
                    // One selected column comes back as a plain value and several as a list; both
                    // are turned into the texts for the example.
                    for (const QVariant& v : repetida.metaType().id() == QMetaType::QVariantList ? repetida.toList() : QVariantList{repetida})
                        valores << v.toString();
                    r.avisos << QStringLiteral("O índice único %1 não foi criado: a tabela %2 tem linhas repetidas em %3 (por exemplo %4).")
                                    .arg(i.nome, t.nome(), i.colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")));
                    // The index stays out of the database, so the next conversion finds it lacking
                    // and checks the rows again.
                    continue;
                }
            }
            conn.ExecutarSQLDireto(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)%5")
                                       .arg(i.unico ? QStringLiteral("UNIQUE ") : QString(), i.nome, t.nome(),
                                            i.colunas.join(QStringLiteral(", ")),
                                            i.condicao.isEmpty() ? QString() : QStringLiteral(" WHERE ") + i.condicao));
            ++r.indicesCriados;
        }
    }
    // A generator is a sequence on PostgreSQL and a row of RUK_GERADOR, starting at 0, on SQLite.
    // Existing ones are skipped, so their current values are kept.
    for (const auto& g : schema.geradores()) {
        if (cat.geradores.contains(g))
            continue;
        if (pg)
            conn.ExecutarSQLDireto(QStringLiteral("CREATE SEQUENCE %1").arg(g));
        else
            conn.ExecutarSQLDireto(QStringLiteral("INSERT INTO RUK_GERADOR (NOME, VALOR) VALUES (:pNome, 0)"), {{QStringLiteral("pNome"), g}});
        ++r.geradoresCriados;
    }

    const QString sig = assinatura(schema);
    const QVariant ultima = conn.PegarValorCampo(QStringLiteral("RUK_VERSAOESQUEMA"), QStringLiteral("VERSAO, ASSINATURA"),
                                                 QStringLiteral("VERSAO = (SELECT MAX(VERSAO) FROM RUK_VERSAOESQUEMA)"));
    int versao = ultima.isNull() ? 0 : ultima.toList().at(0).toInt();
    // With version 4 stored, the same signature and no change reported by mudou(), the version
    // stays 4 and no row is written; otherwise row 5 is added. An empty table starts at 1.
    if (ultima.isNull() || ultima.toList().at(1).toString() != sig || r.mudou()) {
        ++versao;
        conn.ExecutarSQLDireto(
            QStringLiteral("INSERT INTO RUK_VERSAOESQUEMA (VERSAO, ASSINATURA, DATAHORA) VALUES (:pVersao, :pAssinatura, :pAgora)"),
            {{QStringLiteral("pVersao"), versao},
             {QStringLiteral("pAssinatura"), sig},
             {QStringLiteral("pAgora"), QDateTime::currentDateTime()}});
    }
    r.versao = versao;
    if (!reconstruidas.isEmpty()) {
        // Rebuilds ran with foreign keys off, so broken references went unnoticed until here. The
        // check comes before the commit, while the throw can still keep the changes from being
        // committed.
        const auto orfas = conn.ExecutarSQL(QStringLiteral("SELECT \"table\", parent FROM pragma_foreign_key_check"));
        if (!orfas->Eof())
            throw nException(QStringLiteral("A conversão foi desfeita: a tabela %1 tem linhas sem a linha correspondente em %2.")
                                 .arg(orfas->Value(0).toString(), orfas->Value(1).toString()));
    }
    tx.commit();
    // Must follow the commit, because SQLite ignores the setting while the transaction is open.
    semFks.religar();
    {
        std::lock_guard lock(g_convertidoMutex);
        // Published after the commit, so convertido() does not hand out a schema that a failed
        // conversion left unapplied.
        g_convertido = std::make_shared<const Schema>(schema);
    }
    conn.clearStatementCache();
    // A copy: a hook may add or remove hooks.
    const auto chamar = hooks();
    // Hooks run after the commit and see the finished schema. One that throws skips those after
    // it, and the conversion itself stays in place.
    for (const auto& h : chamar)
        h.second(conn);
    return r;
}
