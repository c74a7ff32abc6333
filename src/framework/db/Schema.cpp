#include "db/Schema.h"

#include <algorithm>

#include "core/Exceptions.h"
#include "db/Connection.h"
#include "db/TravaEmpresa.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <mutex>

namespace {
// What the last conversion applied; forgotten when a library takes its declarations (and their
// refusal texts) away.
std::mutex g_convertidoMutex;
std::shared_ptr<const Schema> g_convertido;
}  // namespace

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

TabelaDef& TabelaDef::autoIncremento() {
    Q_ASSERT(!m_colunas.empty());
    m_colunas.back().autoIncremento = true;
    m_colunas.back().notNull = true;
    m_chave = {m_colunas.back().nome};
    return *this;
}

TabelaDef& TabelaDef::chave(const QStringList& colunas) {
    m_chave.clear();
    for (const QString& c : colunas)
        m_chave << c.toUpper();
    return *this;
}

TabelaDef& TabelaDef::indice(const QString& nome, const QStringList& colunas, bool unico) {
    IndiceDef i{nome.toUpper(), {}, unico, nullptr};
    for (const QString& c : colunas)
        i.colunas << c.toUpper();
    m_indices.push_back(i);
    return *this;
}

TabelaDef& TabelaDef::mensagemDuplicada(IndiceDef::Mensagem mensagem) {
    Q_ASSERT(!m_indices.empty());
    m_indices.back().mensagem = mensagem;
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

const ColunaDef* TabelaDef::coluna(const QString& nome) const {
    for (const auto& c : m_colunas)
        if (c.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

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

std::pair<const TabelaDef*, const IndiceDef*> Schema::findIndice(const QString& nome) const {
    for (const auto& t : m_tabelas)
        for (const auto& i : t.indices())
            if (i.nome.compare(nome, Qt::CaseInsensitive) == 0)
                return {&t, &i};
    return {nullptr, nullptr};
}

namespace {
std::vector<const Schema*>& partes() {
    static std::vector<const Schema*> p;
    return p;
}
bool& globalEmDia() {
    static bool emDia = false;
    return emDia;
}
}  // namespace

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
                if (c.notNull)
                    minha.notNull();
                if (!c.padrao.isNull())
                    minha.padrao(c.padrao);
            }
        for (const auto& i : t.indices()) {
            minha.indice(i.nome, i.colunas, i.unico);
            if (i.mensagem)
                minha.mensagemDuplicada(i.mensagem);
        }
        for (const auto& fk : t.estrangeiras())
            minha.estrangeira(fk.colunas, fk.tabelaRef, fk.colunasRef, fk.cascade);
        if (minha.chavePrimaria().isEmpty() && !t.chavePrimaria().isEmpty())
            minha.chave(t.chavePrimaria());
    }
    for (const auto& g : outra.geradores())
        gerador(g);
}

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
    partes().push_back(&m_parte);
    globalEmDia() = false;
}

SchemaRegistrar::~SchemaRegistrar() {
    {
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

static QString assinatura(const Schema& schema) {
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const auto& t : schema.tabelas()) {
        h.addData(t.nome().toUtf8());
        for (const auto& c : t.colunas())
            h.addData(QStringLiteral("|%1:%2").arg(c.nome, Conversao::tipoSql(c, true)).toUtf8());
        for (const auto& i : t.indices())
            h.addData(QStringLiteral("#%1:%2").arg(i.nome, i.colunas.join(u',')).toUtf8());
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
    QSet<QString> geradores;
};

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
        for (const auto& r : linhas(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'")))
            c.indices << r.at(0).toString().toUpper();
        if (c.colunas.contains(QStringLiteral("RUK_GERADOR")))
            for (const auto& r : linhas(QStringLiteral("SELECT NOME FROM RUK_GERADOR")))
                c.geradores << r.at(0).toString().toUpper();
    }
    return c;
}
}  // namespace

std::shared_ptr<const Schema> Conversao::convertido() {
    {
        std::lock_guard lock(g_convertidoMutex);
        if (g_convertido)
            return g_convertido;
    }
    return std::shared_ptr<const Schema>(std::shared_ptr<const Schema>{}, &Schema::global());
}

int Conversao::FDepoisConverter(Hook hook) {
    static int proximo = 0;
    hooks().emplace_back(++proximo, std::move(hook));
    return proximo;
}
void Conversao::RemoverDepoisConverter(int id) {
    std::erase_if(hooks(), [id](const auto& h) { return h.first == id; });
}
void Conversao::limparHooks() { hooks().clear(); }

ConversaoResultado Conversao::converter(Connection& conn, const Schema& declarado) {
    Schema schema;
    declararTabelasFramework(schema);
    for (const auto& t : declarado.tabelas())
        schema.tabela(t.nome()) = t;
    for (const auto& g : declarado.geradores())
        schema.gerador(g);

    const bool pg = conn.isPostgres();
    ConversaoResultado r;
    Transacao tx(conn);
    // Two programs starting on a fresh database convert one after the other; the second then finds
    // everything in place.
    TravaEmpresa::travarConversao(conn);
    const Catalogo cat = lerCatalogo(conn);
    if (!pg && !cat.colunas.contains(QStringLiteral("RUK_GERADOR"))) {
        conn.ExecutarSQLDireto(
            QStringLiteral("CREATE TABLE RUK_GERADOR (NOME VARCHAR(63) NOT NULL PRIMARY KEY, VALOR BIGINT NOT NULL DEFAULT 0)"));
    }
    for (const auto& t : schema.tabelas()) {
        if (!cat.colunas.contains(t.nome())) {
            QStringList defs;
            const bool chaveSozinha = t.chavePrimaria().size() == 1;
            bool chaveNaColuna = false;
            for (const auto& c : t.colunas()) {
                defs << definicaoColuna(c, pg, chaveSozinha);
                chaveNaColuna = chaveNaColuna || (c.autoIncremento && chaveSozinha);
            }
            if (!t.chavePrimaria().isEmpty() && !chaveNaColuna)
                defs << QStringLiteral("PRIMARY KEY (%1)").arg(t.chavePrimaria().join(QStringLiteral(", ")));
            for (const auto& fk : t.estrangeiras())
                defs << QStringLiteral("FOREIGN KEY (%1) REFERENCES %2 (%3)%4")
                            .arg(fk.colunas.join(QStringLiteral(", ")), fk.tabelaRef, fk.colunasRef.join(QStringLiteral(", ")),
                                 fk.cascade ? QStringLiteral(" ON DELETE CASCADE") : QString());
            conn.ExecutarSQLDireto(QStringLiteral("CREATE TABLE %1 (%2)").arg(t.nome(), defs.join(QStringLiteral(", "))));
            ++r.tabelasCriadas;
        } else {
            const QStringList& existentes = cat.colunas[t.nome()];
            for (const auto& c : t.colunas()) {
                if (existentes.contains(c.nome))
                    continue;
                ColunaDef nova = c;
                nova.autoIncremento = false;
                if (nova.notNull && nova.padrao.isNull())
                    nova.notNull = false;  // rows already there have no value for it
                conn.ExecutarSQLDireto(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(t.nome(), definicaoColuna(nova, pg, false)));
                ++r.colunasAdicionadas;
            }
        }
        for (const auto& i : t.indices()) {
            if (cat.indices.contains(i.nome))
                continue;
            if (i.unico && cat.colunas.contains(t.nome())) {
                // Rows written before the rule became an index may repeat a key: the index waits
                // until they are mended, and the conversion says where.
                QStringList naoNulos;
                for (const QString& c : i.colunas)
                    naoNulos << c + QStringLiteral(" IS NOT NULL");
                const QVariant repetida = conn.PegarValorCampo(
                    QStringLiteral("(SELECT %1 FROM %2 WHERE %3 GROUP BY %1 HAVING COUNT(*) > 1) r")
                        .arg(i.colunas.join(QStringLiteral(", ")), t.nome(), naoNulos.join(QStringLiteral(" AND "))),
                    i.colunas.join(QStringLiteral(", ")), {});
                if (!repetida.isNull()) {
                    QStringList valores;
                    for (const QVariant& v : repetida.metaType().id() == QMetaType::QVariantList ? repetida.toList() : QVariantList{repetida})
                        valores << v.toString();
                    r.avisos << QStringLiteral("O índice único %1 não foi criado: a tabela %2 tem linhas repetidas em %3 (por exemplo %4).")
                                    .arg(i.nome, t.nome(), i.colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")));
                    continue;
                }
            }
            conn.ExecutarSQLDireto(
                QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                    .arg(i.unico ? QStringLiteral("UNIQUE ") : QString(), i.nome, t.nome(), i.colunas.join(QStringLiteral(", "))));
            ++r.indicesCriados;
        }
    }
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
    if (ultima.isNull() || ultima.toList().at(1).toString() != sig || r.mudou()) {
        ++versao;
        conn.ExecutarSQLDireto(
            QStringLiteral("INSERT INTO RUK_VERSAOESQUEMA (VERSAO, ASSINATURA, DATAHORA) VALUES (:pVersao, :pAssinatura, :pAgora)"),
            {{QStringLiteral("pVersao"), versao},
             {QStringLiteral("pAssinatura"), sig},
             {QStringLiteral("pAgora"), QDateTime::currentDateTime()}});
    }
    r.versao = versao;
    tx.commit();
    {
        std::lock_guard lock(g_convertidoMutex);
        g_convertido = std::make_shared<const Schema>(schema);
    }
    conn.clearStatementCache();
    // A copy: a hook may add or remove hooks.
    const auto chamar = hooks();
    for (const auto& h : chamar)
        h.second(conn);
    return r;
}
