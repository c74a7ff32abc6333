/*
 * Turns a driver error into an EDatabaseError whose message a person can read. The error passes
 * through a fixed order of tests: repeated key, wait that ran out, deadlock, conflict, lost
 * connection, and last a general message with the server's first line. For a repeated key the
 * table, columns and values are recovered from the server's text, the failed INSERT and the
 * converted schema, and the message gets vaguer as fewer of them are found.
 */
#include "db/ErrosBanco.h"

#include "db/Schema.h"
#include "db/TravaEmpresa.h"

#include <QRegularExpression>
#include <atomic>

namespace {

// Atomic, so the switch may be set in one thread while another is reading it.
std::atomic<bool> g_detalhes{false};

// PostgreSQL is judged by its SQLSTATE alone. SQLite is also judged by its text, which still
// recognises the refusal when the driver reports a code other than these two extended ones.
bool chaveDuplicada(const QString& codigo, const QString& texto, TipoBanco tipo) {
    if (tipo == TipoBanco::PostgreSQL)
        return codigo == QLatin1String("23505");
    return codigo == QLatin1String("1555") || codigo == QLatin1String("2067") || texto.contains(QLatin1String("UNIQUE constraint failed"))
           || texto.contains(QLatin1String("PRIMARY KEY must be unique"));
}

QStringList separar(const QString& lista) {
    QStringList out;
    for (const QString& p : lista.split(u','))
        out << p.trimmed();
    return out;
}

// The columns an INSERT names and the values it binds, when it is the plain "INSERT INTO T (A, B)
// VALUES (:x, :y)" the providers write: SQLite reports the columns of a refused key, not the values.
ValoresChave valoresDoInsert(const QString& sql, const SqlParams* params) {
    // Columns and markers are paired by position. INSERT INTO T (A, B) VALUES (:x, 1) yields just
    // A with the value bound to x, since a literal has no parameter to look up. A call such as
    // COALESCE(:x, 0) puts a parenthesis inside VALUES, so the pattern fails and the result is
    // empty.
    ValoresChave v;
    if (!params)
        return v;
    static const QRegularExpression re(QStringLiteral("^\\s*INSERT\\s+INTO\\s+\\w+\\s*\\(([^)]*)\\)\\s*VALUES\\s*\\(([^)]*)\\)\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(sql);
    if (!m.hasMatch())
        return v;
    const QStringList cols = separar(m.captured(1)), marcas = separar(m.captured(2));
    if (cols.size() != marcas.size())
        return v;
    for (int i = 0; i < cols.size(); ++i) {
        if (!marcas.at(i).startsWith(u':'))
            continue;
        bool achou = false;
        const QVariant valor = params->valueFor(marcas.at(i).mid(1), i, &achou);
        if (achou)
            v.insert(cols.at(i).toUpper(), valor.toString());
    }
    return v;
}

QString mensagemChave(const QString& texto, TipoBanco tipo, const QString& sql, const SqlParams* params) {
    QString tabela;
    QStringList colunas;
    ValoresChave valores;
    const IndiceDef* indice = nullptr;
    // Hold this pointer until the message is built: indice points into the schema, which another
    // thread may replace or drop meanwhile.
    const std::shared_ptr<const Schema> convertido = Conversao::convertido();
    const Schema& schema = *convertido;
    if (tipo == TipoBanco::PostgreSQL) {
        static const QRegularExpression reNome(QStringLiteral("constraint \"([^\"]+)\""));
        static const QRegularExpression reChave(QStringLiteral("Key \\(([^)]*)\\)=\\((.*)\\) already exists"));
        const QString nome = reNome.match(texto).captured(1);
        const auto [t, i] = schema.findIndice(nome);
        if (t) {
            tabela = t->nome();
            indice = i;
        } else if (nome.endsWith(QLatin1String("_pkey"), Qt::CaseInsensitive)) {
            // PostgreSQL names an undeclared primary key constraint after its table, so
            // cliente_pkey loses five characters and becomes CLIENTE.
            tabela = nome.chopped(5).toUpper();
        }
        const auto m = reChave.match(texto);
        if (m.hasMatch()) {
            colunas = separar(m.captured(1).toUpper());
            const QStringList v = separar(m.captured(2));
            // A value that itself contains a comma splits into too many pieces: one column with
            // "Silva, Ana" gives two. The values are then left out rather than matched to the
            // wrong columns.
            if (v.size() == colunas.size())
                for (int k = 0; k < colunas.size(); ++k)
                    valores.insert(colunas.at(k), v.at(k));
        }
    } else {
        static const QRegularExpression re(QStringLiteral("UNIQUE constraint failed: (.*)$"));
        for (const QString& tc : separar(re.match(texto).captured(1))) {
            const qsizetype ponto = tc.indexOf(u'.');
            tabela = tc.left(ponto).toUpper();
            colunas << tc.mid(ponto + 1).toUpper();
        }
        const ValoresChave doInsert = valoresDoInsert(sql, params);
        for (const QString& c : std::as_const(colunas))
            if (doInsert.contains(c))
                valores.insert(c, doInsert.value(c));
        // SQLite names the columns and not the index, so the index is found by its column list, in
        // the same order.
        if (const TabelaDef* t = schema.find(tabela))
            for (const auto& i : t->indices())
                if (i.unico && i.colunas == colunas)
                    indice = &i;
    }
    // An index's own message text is called just when every key column has a value, so it can rely
    // on finding them all in the map.
    const bool todos = !colunas.isEmpty() && valores.size() == colunas.size();
    if (indice && indice->mensagem && todos)
        return indice->mensagem(valores);
    if (tabela.isEmpty())
        return QStringLiteral("Já existe um registro com a mesma chave; nada foi gravado.");
    if (!todos)
        return colunas.isEmpty() ? QStringLiteral("Já existe um registro com a mesma chave na tabela %1.").arg(tabela)
                                 : QStringLiteral("Já existe um registro com a mesma chave (%1) na tabela %2.")
                                       .arg(colunas.join(QStringLiteral(", ")), tabela);
    QStringList pares;
    for (const QString& c : std::as_const(colunas))
        pares << QStringLiteral("%1 %2").arg(c, valores.value(c));
    return QStringLiteral("Já existe um registro com %1 na tabela %2.").arg(pares.join(QStringLiteral(", ")), tabela);
}

}  // namespace

EDatabaseError traduzirErroBanco(const QSqlError& erro, TipoBanco tipo, const QString& sql, const QString& acao, const SqlParams* params) {
    const QString codigo = erro.nativeErrorCode();
    QString texto = erro.databaseText().trimmed();
    if (texto.isEmpty())
        texto = erro.text().trimmed();
    const bool pg = tipo == TipoBanco::PostgreSQL;
    auto com = [&](const QString& mensagem, EDatabaseError::Classe classe = EDatabaseError::Outro) {
        EDatabaseError e(mensagem, codigo, classe, sql);
        e.comDetalhe(texto);
        return e;
    };
    if (chaveDuplicada(codigo, texto, tipo))
        return com(mensagemChave(texto, tipo, sql, params), EDatabaseError::ChaveDuplicada);
    // An extended SQLite code carries its primary code in the low byte: 517 & 0xff is 5, so the
    // variants of busy and locked are caught together with the plain codes.
    const int sqliteBase = codigo.toInt() & 0xff;
    if ((pg && codigo == QLatin1String("55P03"))
        || (!pg && (sqliteBase == 5 || sqliteBase == 6 || texto.contains(QLatin1String("database is locked")))))
        return com(
            pg ? QStringLiteral("Um registro continuou ocupado por outro processo além do tempo de espera; nada foi gravado. Tente novamente.")
               : TravaEmpresa::erroEspera(0));
    if (pg && codigo == QLatin1String("40P01"))
        return com(QStringLiteral(
            "A operação e a de outro processo esperavam uma pela outra e o banco de dados desfez esta; nada foi gravado. Tente novamente."));
    if (pg && codigo == QLatin1String("40001"))
        return com(QStringLiteral("A operação conflitou com a de outro processo e foi desfeita; nada foi gravado. Tente novamente."));
    const bool conexao = erro.type() == QSqlError::ConnectionError
                         || (pg && (codigo.startsWith(QLatin1String("08")) || codigo.startsWith(QLatin1String("57P"))))
                         || texto.contains(QLatin1String("server closed the connection"))
                         || texto.contains(QLatin1String("no connection to the server"))
                         || texto.contains(QLatin1String("terminating connection"));
    if (conexao)
        return com(QStringLiteral(
            "A conexão com o banco de dados foi perdida; o que não foi confirmado não foi gravado. Verifique o servidor e tente novamente."));
    // Anything else keeps the server's first line; the rest goes to the detail.
    const QString primeira = texto.section(u'\n', 0, 0).remove(QRegularExpression(QStringLiteral("^ERROR:\\s*"))).trimmed();
    return com(QStringLiteral("Erro no banco de dados ao %1: %2").arg(acao, primeira));
}

void setMostrarDetalheErros(bool mostrar) { g_detalhes = mostrar; }
bool mostrarDetalheErros() { return g_detalhes; }

QString detalheDoErro(const std::exception& e) {
    if (!g_detalhes)
        return {};
    // Exceptions of other types carry no database text and give an empty string.
    const auto* db = dynamic_cast<const EDatabaseError*>(&e);
    return db ? QString(db->detalhe()).replace(u'\n', u' ').simplified() : QString();
}
