#pragma once
// Tables, indexes and generators are declared in code, one place per folder, and the conversion
// creates what is missing and adds new columns on both databases.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class Connection;

enum class TipoColuna { SmallInt, Integer, BigInt, Double, Money, Numeric, Varchar, Char, Memo, Date, Timestamp, Blob };

struct ColunaDef {
    QString nome;
    TipoColuna tipo = TipoColuna::Integer;
    int tamanho = 0;  // Varchar/Char length, Numeric precision
    int decimais = 0;  // Numeric scale
    bool notNull = false;
    QVariant padrao;  // default value; null for none
    bool autoIncremento = false;  // single-column key filled by the database
};

// The values of a refused row by column (upper case), as the database reported them.
using ValoresChave = QHash<QString, QString>;

struct IndiceDef {
    QString nome;
    QStringList colunas;
    bool unico = false;
    // A unique index's refusal in the rules' words, given the refused values (null: the generic text).
    // A plain function: copies of the declarations outlive the library that declared them.
    using Mensagem = QString (*)(const ValoresChave&);
    Mensagem mensagem = nullptr;
    // A partial index's rows (a constant condition of the declaration); empty for every row.
    QString condicao;
};

struct ChaveEstrangeiraDef {
    QStringList colunas;
    QString tabelaRef;
    QStringList colunasRef;
    bool cascade = false;
};

class TabelaDef {
public:
    explicit TabelaDef(QString nome) : m_nome(std::move(nome).toUpper()) {}
    TabelaDef& col(const QString& nome, TipoColuna tipo, int tamanho = 0, int decimais = 0);
    TabelaDef& notNull();  // the last column
    TabelaDef& padrao(const QVariant& valor);  // the last column
    TabelaDef& autoIncremento();  // the last column, which is the key
    TabelaDef& chave(const QStringList& colunas);
    TabelaDef& indice(const QString& nome, const QStringList& colunas, bool unico = false);
    TabelaDef& mensagemDuplicada(IndiceDef::Mensagem mensagem);  // the last index
    // The last index holds only the rows under `condicao`, so writing the others costs it nothing; a query
    // uses it only when its WHERE has the same term written the same way.
    TabelaDef& parcial(const QString& condicao);
    TabelaDef& estrangeira(const QStringList& colunas, const QString& tabelaRef, const QStringList& colunasRef, bool cascade = false);
    // On SQLite the rows are keyed by this integer column alone, the table's rowid (`INTEGER PRIMARY KEY`):
    // its values must be unique by themselves (one generator for every company). The declared key stays
    // the key on PostgreSQL. A foreign key to the table refers to that column alone on SQLite, and the
    // referring table's key drops the columns that follow from it.
    TabelaDef& chaveRowid(const QString& coluna);
    // On SQLite the rows are stored in their key's B-tree (WITHOUT ROWID): narrow rows under a composite key.
    TabelaDef& semRowid();
    // An index the table no longer has: the conversion drops it where it is still there.
    TabelaDef& indiceRemovido(const QString& nome);

    const QString& nome() const { return m_nome; }
    const std::vector<ColunaDef>& colunas() const { return m_colunas; }
    const QStringList& chavePrimaria() const { return m_chave; }
    const std::vector<IndiceDef>& indices() const { return m_indices; }
    const std::vector<ChaveEstrangeiraDef>& estrangeiras() const { return m_fks; }
    const QString& colunaRowid() const { return m_rowid; }
    bool semRowidSqlite() const { return m_semRowid; }
    const QStringList& indicesRemovidos() const { return m_removidos; }
    const ColunaDef* coluna(const QString& nome) const;

private:
    QString m_nome;
    std::vector<ColunaDef> m_colunas;
    QStringList m_chave;
    std::vector<IndiceDef> m_indices;
    std::vector<ChaveEstrangeiraDef> m_fks;
    QString m_rowid;
    bool m_semRowid = false;
    QStringList m_removidos;
};

// A set of declarations. The global one is every loaded library's declarations put together.
class Schema {
public:
    TabelaDef& tabela(const QString& nome);  // declares, or extends a declared table
    void gerador(const QString& nome);
    const std::vector<TabelaDef>& tabelas() const { return m_tabelas; }
    const QStringList& geradores() const { return m_geradores; }
    const TabelaDef* find(const QString& nome) const;
    // The table and index of an index or constraint name (PostgreSQL reports names in lower case).
    std::pair<const TabelaDef*, const IndiceDef*> findIndice(const QString& nome) const;

    // Merges `outra` into this one: new tables whole, new columns, indexes and keys of known tables.
    void incorporar(const Schema& outra);

    // Every registered part, merged in registration order (rebuilt when a library adds or removes one).
    static const Schema& global();

private:
    std::vector<TabelaDef> m_tabelas;
    QStringList m_geradores;
};

// A folder's declarations, part of the global schema while its library is loaded: a plug-in that
// unloads takes its tables out with it (nothing keeps pointing into its memory).
class SchemaRegistrar {
public:
    explicit SchemaRegistrar(const std::function<void(Schema&)>& declare);
    ~SchemaRegistrar();
    SchemaRegistrar(const SchemaRegistrar&) = delete;
    SchemaRegistrar& operator=(const SchemaRegistrar&) = delete;

private:
    Schema m_parte;
};

struct ConversaoResultado {
    int tabelasCriadas = 0;
    int colunasAdicionadas = 0;
    int indicesCriados = 0;
    int geradoresCriados = 0;
    int tabelasReconstruidas = 0;  // SQLite tables rebuilt into their declared physical form
    int indicesRemovidos = 0;
    int versao = 0;
    QStringList avisos;  // unique indexes the data do not allow yet, and why
    bool mudou() const {
        return tabelasCriadas || colunasAdicionadas || indicesCriados || geradoresCriados || tabelasReconstruidas || indicesRemovidos;
    }
};

class Conversao {
public:
    // Creates or upgrades the database to `schema` in one transaction, records the schema version and
    // then fires the after-conversion hooks (FDepoisConverter). On SQLite a table whose key or storage
    // differs from its declaration is rebuilt in place (new table, copy, drop, rename, indexes), keeping
    // every row and key; foreign keys are off meanwhile, so call it outside any transaction.
    static ConversaoResultado converter(Connection& conn, const Schema& schema = Schema::global());
    using Hook = std::function<void(Connection&)>;
    static int FDepoisConverter(Hook hook);  // adds a hook; gives its id
    // A plug-in removes its hook when it unloads.
    static void RemoverDepoisConverter(int id);
    static void limparHooks();
    static QString tipoSql(const ColunaDef& c, bool postgres);
    // The declarations the last conversion applied (the global schema before any): the database's
    // refusals are read against them.
    static std::shared_ptr<const Schema> convertido();
};
