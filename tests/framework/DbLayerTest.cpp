// The data layer on the database under test: transactions, generators, data functions, literals,
// user selections and the schema conversion.
#include "core/Exceptions.h"
#include "db/FilterInterval.h"
#include "support/DbFixture.h"

#include <QSet>
#include <thread>

namespace {

Schema esquemaTeste() {
    Schema s;
    s.tabela(QStringLiteral("TESTE"))
        .col(QStringLiteral("CODIGO"), TipoColuna::Integer)
        .notNull()
        .col(QStringLiteral("NOME"), TipoColuna::Varchar, 60)
        .col(QStringLiteral("DATA"), TipoColuna::Date)
        .col(QStringLiteral("DATAHORA"), TipoColuna::Timestamp)
        .col(QStringLiteral("VALOR"), TipoColuna::Money)
        .chave({QStringLiteral("CODIGO")})
        .indice(QStringLiteral("IDX_TESTE_NOME"), {QStringLiteral("NOME")});
    s.gerador(QStringLiteral("GEN_TESTE"));
    return s;
}

class DbLayer : public DbTest {
protected:
    const Schema& esquema() override {
        static const Schema s = esquemaTeste();
        return s;
    }
    void inserir(int codigo, const QString& nome = {}) {
        db().ExecutarSQLDireto(QStringLiteral("INSERT INTO TESTE (CODIGO, NOME) VALUES (:pCodigo, :pNome)"),
                               {{QStringLiteral("pCodigo"), codigo}, {QStringLiteral("pNome"), nome}});
    }
};

TEST_F(DbLayer, ExceptionInsideGuardedTransactionLeavesNoRow) {
    try {
        Transacao tx(db());
        inserir(1);
        inserir(2);
        throw nException(QStringLiteral("falhou no meio"));
    } catch (const nException&) {
    }
    EXPECT_FALSE(db().InTransaction());
    EXPECT_EQ(contar(QStringLiteral("TESTE")), 0);
}

TEST_F(DbLayer, InnerRollbackKeepsOuterTransactionAndOnlyOuterCommitIsDurable) {
    auto outra = outraConexao();
    db().StartTransaction();
    inserir(1);
    db().StartTransaction();  // a service inside its caller's transaction
    inserir(2);
    db().RollBack();
    EXPECT_TRUE(db().InTransaction());
    db().StartTransaction();
    inserir(3);
    db().Commit();  // releases the savepoint only
    EXPECT_EQ(outra->PegarValorCampo(QStringLiteral("TESTE"), QStringLiteral("COUNT(*)"), {}).toInt(), 0);
    db().Commit();
    EXPECT_FALSE(db().InTransaction());
    const auto ds = outra->ExecutarSQL(QStringLiteral("SELECT CODIGO FROM TESTE ORDER BY CODIGO"));
    ASSERT_EQ(ds->RecordCount(), 2);
    EXPECT_EQ(ds->ValueAt(0, 0).toInt(), 1);
    EXPECT_EQ(ds->ValueAt(1, 0).toInt(), 3);
}

// The guard acts on its own frame, whatever inner code left open or closed under it.
TEST_F(DbLayer, GuardUnwindsToItsOwnFrameAndRefusesToCommitAnother) {
    auto outra = outraConexao();
    db().StartTransaction();  // the caller's transaction
    inserir(1);
    {
        Transacao tx(db());
        inserir(2);
        db().StartTransaction();  // an inner start left open
        inserir(3);
        try {
            tx.commit();
            ADD_FAILURE() << "commit of a frame that is not on top";
        } catch (const nException& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Não é possível confirmar a transação: um nível interno continua aberto."));
        }
        EXPECT_EQ(db().transactionDepth(), 3);
    }  // undoes the inner level and its own, not the caller's
    EXPECT_EQ(db().transactionDepth(), 1);
    inserir(4);
    db().Commit();
    const auto ds = outra->ExecutarSQL(QStringLiteral("SELECT CODIGO FROM TESTE ORDER BY CODIGO"));
    ASSERT_EQ(ds->RecordCount(), 2);
    EXPECT_EQ(ds->ValueAt(0, 0).toInt(), 1);
    EXPECT_EQ(ds->ValueAt(1, 0).toInt(), 4);

    // Its frame ended by someone else (and another opened at the same depth) is not its own.
    {
        Transacao tx(db());
        inserir(5);
        db().RollBack();
        db().StartTransaction();
        inserir(6);
        EXPECT_THROW(tx.commit(), nException);
        db().Commit();
    }  // leaves the other frame's work alone
    EXPECT_FALSE(db().InTransaction());
    EXPECT_EQ(contar(QStringLiteral("TESTE")), 3);
    EXPECT_FALSE(db().PegarTemRegistro(QStringLiteral("TESTE"), QStringLiteral("CODIGO"), QStringLiteral("CODIGO = 5")));

    // The outermost guard with an inner level left open ends the whole transaction.
    {
        Transacao tx(db());
        inserir(7);
        db().StartTransaction();
        inserir(8);
    }
    EXPECT_FALSE(db().InTransaction());
    EXPECT_EQ(contar(QStringLiteral("TESTE")), 3);
}

TEST_F(DbLayer, DuplicateKeyIsRecognisedAndCallerCanRetryInsideTransaction) {
    inserir(1);
    Transacao tx(db());
    int codigo = 1;
    for (;;) {
        db().StartTransaction();
        try {
            inserir(codigo);
            db().Commit();
            break;
        } catch (const EDatabaseError& e) {
            db().RollBack();
            ASSERT_EQ(ErroBanco(e), 1) << e.what();
            ++codigo;
        }
    }
    tx.commit();
    EXPECT_EQ(codigo, 2);
    EXPECT_EQ(contar(QStringLiteral("TESTE")), 2);
}

TEST_F(DbLayer, TwoConnectionsNeverDrawTheSameGeneratorValue) {
    constexpr int porSessao = 150;
    std::vector<qint64> a, b;
    auto tirar = [this](std::vector<qint64>& out) {
        auto conn = Connection::open(url());
        for (int i = 0; i < porSessao; ++i)
            out.push_back(conn->PegarProximaSequence(QStringLiteral("GEN_TESTE")));
    };
    std::thread t1(tirar, std::ref(a)), t2(tirar, std::ref(b));
    t1.join();
    t2.join();
    QSet<qint64> todos;
    for (qint64 v : a)
        todos.insert(v);
    for (qint64 v : b)
        todos.insert(v);
    EXPECT_EQ(todos.size(), 2 * porSessao);
    EXPECT_THROW(db().PegarProximaSequence(QStringLiteral("GEN_INEXISTENTE")), nException);
    EXPECT_THROW(db().PegarProximaSequence(QStringLiteral("GEN_X'); DROP TABLE TESTE; --")), nException);
}

TEST_F(DbLayer, PegarValorCampoGivesNullForNoRowAndListForSeveralColumns) {
    EXPECT_TRUE(db().PegarValorCampo(QStringLiteral("TESTE"), QStringLiteral("NOME"), QStringLiteral("CODIGO = 1")).isNull());
    inserir(1, QStringLiteral("Mesa"));
    inserir(2, QStringLiteral("Cadeira"));
    EXPECT_EQ(db().PegarValorCampo(QStringLiteral("TESTE"), QStringLiteral("NOME"), QStringLiteral("CODIGO = :pCodigo"),
                                   {{QStringLiteral("pCodigo"), 2}})
                  .toString(),
              QStringLiteral("Cadeira"));
    const QVariantList v = db().PegarValorCampo(QStringLiteral("TESTE"), QStringLiteral("COUNT(*), MAX(CODIGO)"), {}).toList();
    ASSERT_EQ(v.size(), 2);
    EXPECT_EQ(v.at(0).toInt(), 2);
    EXPECT_EQ(v.at(1).toInt(), 2);
    EXPECT_TRUE(db().PegarTemRegistro(QStringLiteral("TESTE"), QStringLiteral("CODIGO"), QStringLiteral("NOME = 'Mesa'")));
    EXPECT_FALSE(db().PegarTemRegistro(QStringLiteral("TESTE"), QStringLiteral("CODIGO"), QStringLiteral("NOME = 'Sofá'")));
    EXPECT_EQ(db().PegarProximoCodigo(QStringLiteral("TESTE"), QStringLiteral("CODIGO"), {}), 3);
    EXPECT_EQ(db().PegarProximoCodigo(QStringLiteral("TESTE"), QStringLiteral("CODIGO"), QStringLiteral("CODIGO > 5")), 1);
    EXPECT_THROW(db().PegarProximoCodigo(QStringLiteral("TESTE"), QStringLiteral("CODIGO"), {}, 2), nException);
    EXPECT_EQ(db().UpDateValorCampo(QStringLiteral("TESTE"), QStringLiteral("NOME"), QStringLiteral("Banco"), QStringLiteral("CODIGO = 1")), 1);
    EXPECT_EQ(db().PegarValorCampo(QStringLiteral("TESTE"), QStringLiteral("NOME"), QStringLiteral("CODIGO = 1")).toString(),
              QStringLiteral("Banco"));
}

TEST_F(DbLayer, ValorParaSQLRoundTripsQuotesAndDates) {
    const QString nome = QStringLiteral("D'Ávila \"x\" '; DROP TABLE TESTE; --");
    const QDate data(2024, 2, 29);
    db().ExecutarSQLDireto(
        QStringLiteral("INSERT INTO TESTE (CODIGO, NOME, DATA, VALOR) VALUES (%1, %2, %3, %4)")
            .arg(Connection::ValorParaSQL(7), Connection::ValorParaSQL(nome), Connection::ValorParaSQL(data), Connection::ValorParaSQL(1234.5)));
    const auto ds = db().ExecutarSQL(QStringLiteral("SELECT NOME, DATA, VALOR FROM TESTE WHERE DATA = %1").arg(Connection::ValorParaSQL(data)));
    ASSERT_EQ(ds->RecordCount(), 1);
    EXPECT_EQ(ds->Value(QStringLiteral("nome")).toString(), nome);
    EXPECT_EQ(ds->Value(QStringLiteral("DATA")).metaType().id(), QMetaType::QDate);
    EXPECT_EQ(ds->Value(QStringLiteral("DATA")).toDate(), data);
    EXPECT_DOUBLE_EQ(ds->Value(QStringLiteral("VALOR")).toDouble(), 1234.5);
    EXPECT_EQ(Connection::ValorParaSQL(QVariant()), QStringLiteral("NULL"));
    EXPECT_EQ(Connection::ValorParaSQL(QStringLiteral("12a"), TipoValorSQL::Inteiro), QStringLiteral("0"));
}

TEST_F(DbLayer, DatesAndTimesBoundAsParametersComeBackTyped) {
    const QDateTime quando(QDate(2025, 12, 31), QTime(23, 59, 58));
    db().ExecutarSQLDireto(QStringLiteral("INSERT INTO TESTE (CODIGO, DATA, DATAHORA) VALUES (1, :pData, :pQuando)"),
                           {{QStringLiteral("pData"), QDate(2025, 1, 31)}, {QStringLiteral("pQuando"), quando}});
    const auto ds = db().ExecutarSQL(
        QStringLiteral("SELECT DATA, DATAHORA, MAX(DATA) AS ULTIMA FROM TESTE WHERE DATA BETWEEN :pIni AND :pFim GROUP BY DATA, DATAHORA"),
        {{QStringLiteral("pIni"), QDate(2025, 1, 1)}, {QStringLiteral("pFim"), QDate(2025, 1, 31)}});
    ASSERT_EQ(ds->RecordCount(), 1);
    EXPECT_EQ(ds->Value(0).toDate(), QDate(2025, 1, 31));
    EXPECT_EQ(ds->Value(1).toDateTime(), quando);
    EXPECT_EQ(ds->Value(QStringLiteral("ultima")).toDate(), QDate(2025, 1, 31));
}

TEST_F(DbLayer, PositionalValuesFollowFirstAppearanceAndRefreshRerunsQuery) {
    inserir(1, QStringLiteral("A"));
    inserir(2, QStringLiteral("B"));
    inserir(3, QStringLiteral("C"));
    auto ds = db().ExecutarSQL(
        QStringLiteral("SELECT CODIGO FROM TESTE WHERE CODIGO >= :pIni AND CODIGO <= :pFim AND CODIGO <> :pIni + 100 ORDER BY CODIGO"),
        SqlParams::positional({2, 3}));
    EXPECT_EQ(ds->RecordCount(), 2);
    db().RefreshSQL(*ds, SqlParams::positional({1, 1}));
    ASSERT_EQ(ds->RecordCount(), 1);
    EXPECT_EQ(ds->Value(QStringLiteral("codigo")).toInt(), 1);
    EXPECT_THROW(db().ExecutarSQL(QStringLiteral("SELECT CODIGO FROM TESTE WHERE CODIGO = :pFaltando")), nException);
}

// A streamed read hands over the same values, typed the same, as the kept result, row by row in
// the query's order.
TEST_F(DbLayer, StreamedReadGivesTheKeptResultsRowsAndTypes) {
    inserir(1, QStringLiteral("A"));
    inserir(2);
    inserir(3, QStringLiteral("Ç"));
    db().ExecutarSQLDireto(QStringLiteral("UPDATE TESTE SET DATA = :pData, VALOR = 12.5 WHERE CODIGO = 3"),
                           {{QStringLiteral("pData"), QDate(2025, 2, 28)}});
    const QString sql = QStringLiteral(
        "SELECT CODIGO, NOME, DATA, VALOR, CODIGO * 2 DOBRO FROM TESTE WHERE CODIGO >= :pIni ORDER BY CODIGO DESC");
    const SqlParams p{{QStringLiteral("pIni"), 2}};
    const auto guardado = db().ExecutarSQL(sql, p);
    QList<QVariantList> lidas;
    db().PercorrerSQL(sql, p, [&](const QVariantList& linha) { lidas << linha; });
    ASSERT_EQ(lidas.size(), 2);
    for (int l = 0; l < lidas.size(); ++l)
        for (int c = 0; c < guardado->FieldCount(); ++c) {
            EXPECT_EQ(lidas[l][c], guardado->ValueAt(l, c)) << l << "," << c;
            EXPECT_EQ(lidas[l][c].metaType(), guardado->ValueAt(l, c).metaType()) << l << "," << c;
        }
    EXPECT_EQ(lidas[0][0].toInt(), 3);
    EXPECT_EQ(lidas[0][1].toString(), QStringLiteral("Ç"));
    EXPECT_EQ(lidas[0][2].toDate(), QDate(2025, 2, 28));
    EXPECT_TRUE(lidas[1][1].isNull());

    int chamadas = 0;
    db().PercorrerSQL(QStringLiteral("SELECT CODIGO FROM TESTE WHERE CODIGO > :pIni"), {{QStringLiteral("pIni"), 10}},
                      [&](const QVariantList&) { ++chamadas; });
    EXPECT_EQ(chamadas, 0);
    EXPECT_THROW(db().PercorrerSQL(QStringLiteral("SELECT NADA FROM TESTE WHERE CODIGO = :pIni"), p, [](const QVariantList&) {}), nException);
}

// A column looked up once for a loop is the one the name gives, whatever its case; an unknown
// name is refused with the query's message.
TEST_F(DbLayer, ColumnIndexByNameRefusesAnUnknownColumn) {
    inserir(1, QStringLiteral("A"));
    const auto ds = db().ExecutarSQL(QStringLiteral("SELECT CODIGO, NOME FROM TESTE WHERE CODIGO = :pCodigo"), {{QStringLiteral("pCodigo"), 1}});
    EXPECT_EQ(ds->IndiceColuna(QStringLiteral("NOME")), 1);
    EXPECT_EQ(ds->IndiceColuna(QStringLiteral("nome")), 1);
    try {
        ds->IndiceColuna(QStringLiteral("VALOR"));
        FAIL() << "uma coluna que a consulta não traz";
    } catch (const nException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Campo não encontrado na consulta: VALOR"));
    }
}

TEST_F(DbLayer, UntypedParametersAreReportedNotSilent) {
    try {
        const auto ds = db().ExecutarSQL(QStringLiteral("SELECT :a + :b AS S"), {{QStringLiteral("a"), 1}, {QStringLiteral("b"), 2}});
        EXPECT_FALSE(db().isPostgres());
        EXPECT_EQ(ds->Value(0).toInt(), 3);
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(db().isPostgres());
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Erro no banco de dados ao preparar o comando"))) << e.what();
    }
}

struct FiltroCase {
    const char* nome;
    const char* texto;
    QList<int> esperado;
};

void PrintTo(const FiltroCase& c, std::ostream* os) { *os << c.nome; }

class FilterIntervalRows : public DbLayer, public ::testing::WithParamInterface<FiltroCase> {};

TEST_P(FilterIntervalRows, SelectsTheRightRows) {
    for (int i = 1; i <= 10; ++i)
        inserir(i);
    const QString cond = FilterInterval(QStringLiteral("CODIGO"), QString::fromUtf8(GetParam().texto));
    const auto ds = db().ExecutarSQL(QStringLiteral("SELECT CODIGO FROM TESTE WHERE 1 = 1") + cond + QStringLiteral(" ORDER BY CODIGO"));
    QList<int> got;
    for (const auto& r : ds->rows())
        got << r.at(0).toInt();
    EXPECT_EQ(got, GetParam().esperado) << cond.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Selecoes, FilterIntervalRows,
                         ::testing::Values(FiltroCase{"lista_e_intervalo", "1;3-5", {1, 3, 4, 5}},
                                           FiltroCase{"espacos_e_virgula", " 2 , 9 ;", {2, 9}}, FiltroCase{"intervalo_invertido", "7-6", {6, 7}},
                                           FiltroCase{"vazio_seleciona_tudo", "", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
                                           FiltroCase{"um_codigo", "10", {10}}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(DbLayer, FilterIntervalRefusesAnythingButCodesAndRanges) {
    inserir(1);
    for (const char* bad : {"1; DROP TABLE TESTE", "1' OR '1'='1", "1-", "abc", "1;2;3)--", ";", " , ", ";;;"}) {
        try {
            const QString cond = FilterInterval(QStringLiteral("CODIGO"), QString::fromUtf8(bad));
            db().ExecutarSQL(QStringLiteral("SELECT CODIGO FROM TESTE WHERE 1 = 1") + cond);
            ADD_FAILURE() << "aceitou " << bad;
        } catch (const EDatabaseError& e) {
            ADD_FAILURE() << "chegou ao banco: " << e.what();
        } catch (const nException& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Seleção inválida: \""))) << e.what();
            EXPECT_TRUE(e.message().contains(QStringLiteral("por exemplo 1;3-5;9."))) << e.what();
        }
    }
    EXPECT_EQ(contar(QStringLiteral("TESTE")), 1);
    EXPECT_EQ(FilterInterval(QStringLiteral("o.NUMERO"), QStringLiteral("1.01;2.01-2.09"), TipoFiltro::Texto, false),
              QStringLiteral(" (o.NUMERO = '1.01' OR o.NUMERO BETWEEN '2.01' AND '2.09') "));
    EXPECT_TRUE(CheckInInclusion(4, QStringLiteral("1;3-5")));
    EXPECT_FALSE(CheckInInclusion(2, QStringLiteral("1;3-5")));
}

TEST_F(DbLayer, ConversionTwiceChangesNothingAndNewColumnKeepsRows) {
    const ConversaoResultado again = Conversao::converter(db(), esquema());
    EXPECT_FALSE(again.mudou());
    const int versao = again.versao;
    inserir(1, QStringLiteral("Mesa"));

    Schema maior = esquemaTeste();
    maior.tabela(QStringLiteral("TESTE"))
        .col(QStringLiteral("OBS"), TipoColuna::Varchar, 100)
        .col(QStringLiteral("ATIVO"), TipoColuna::Char, 1)
        .notNull()
        .padrao(QStringLiteral("1"));
    maior.tabela(QStringLiteral("TESTE2"))
        .col(QStringLiteral("ID"), TipoColuna::BigInt)
        .autoIncremento()
        .col(QStringLiteral("NOME"), TipoColuna::Varchar, 10);
    const ConversaoResultado r = Conversao::converter(db(), maior);
    EXPECT_EQ(r.colunasAdicionadas, 2);
    EXPECT_EQ(r.tabelasCriadas, 1);
    EXPECT_EQ(r.versao, versao + 1);
    EXPECT_TRUE(db().tableColumns(QStringLiteral("TESTE")).contains(QStringLiteral("OBS")));
    const QVariantList row =
        db().PegarValorCampo(QStringLiteral("TESTE"), QStringLiteral("NOME, OBS, ATIVO"), QStringLiteral("CODIGO = 1")).toList();
    ASSERT_EQ(row.size(), 3);
    EXPECT_EQ(row.at(0).toString(), QStringLiteral("Mesa"));
    EXPECT_TRUE(row.at(1).isNull());
    EXPECT_EQ(row.at(2).toString(), QStringLiteral("1"));
    // the database fills an omitted key
    db().ExecutarSQLDireto(QStringLiteral("INSERT INTO TESTE2 (NOME) VALUES ('a')"));
    db().ExecutarSQLDireto(QStringLiteral("INSERT INTO TESTE2 (NOME) VALUES ('b')"));
    EXPECT_EQ(db().PegarValorCampo(QStringLiteral("TESTE2"), QStringLiteral("COUNT(DISTINCT ID)"), {}).toInt(), 2);
    EXPECT_FALSE(Conversao::converter(db(), maior).mudou());
}

TEST_F(DbLayer, AfterConversionHookRuns) {
    int chamadas = 0;
    Conversao::FDepoisConverter([&chamadas](Connection&) { ++chamadas; });
    Conversao::converter(db(), esquema());
    Conversao::limparHooks();
    EXPECT_EQ(chamadas, 1);
}

TEST_F(DbLayer, RemovedAfterConversionHookNoLongerRuns) {
    int primeiro = 0, segundo = 0;
    const int id = Conversao::FDepoisConverter([&primeiro](Connection&) { ++primeiro; });
    const int outro = Conversao::FDepoisConverter([&segundo](Connection&) { ++segundo; });
    EXPECT_NE(id, outro);
    Conversao::RemoverDepoisConverter(id);
    Conversao::converter(db(), esquema());
    Conversao::RemoverDepoisConverter(outro);
    Conversao::converter(db(), esquema());
    EXPECT_EQ(primeiro, 0);
    EXPECT_EQ(segundo, 1);
}

TEST(DatabaseUrlTest, ParsesAndKeepsPasswordsOut) {
    const DatabaseUrl u = DatabaseUrl::parse(QStringLiteral("postgresql://ruk@127.0.0.1:5544/patrimonio?schema=empresa1"));
    EXPECT_EQ(u.tipo, TipoBanco::PostgreSQL);
    EXPECT_EQ(u.port, 5544);
    EXPECT_EQ(u.user, QStringLiteral("ruk"));
    EXPECT_EQ(u.dbname, QStringLiteral("patrimonio"));
    EXPECT_EQ(u.schema, QStringLiteral("empresa1"));
    EXPECT_THROW(DatabaseUrl::parse(QStringLiteral("postgresql://ruk:segredo@127.0.0.1/x")), nException);
    EXPECT_THROW(DatabaseUrl::parse(QStringLiteral("postgresql://ruk@h/x?schema=a;drop")), nException);
    EXPECT_EQ(DatabaseUrl::parse(QStringLiteral("sqlite:/tmp/a.db")).path, QStringLiteral("/tmp/a.db"));
    EXPECT_THROW(DatabaseUrl::parse(QStringLiteral("mysql://x")), nException);
}

TEST(DatabaseUrlTest, ABadServerAddressIsReportedAsGiven) {
    struct Caso {
        const char* endereco;
        const char* mostrado;
    };
    for (const Caso& c : {Caso{"postgresql://ruk@/patrimonio", "postgresql://ruk@/patrimonio"},
                          Caso{"postgres://ruk@servidor:porta/x", "postgres://ruk@servidor:porta/x"},
                          Caso{"postgresql://ruk:segredo@:99999/x", "postgresql://ruk:***@:99999/x"}}) {
        SCOPED_TRACE(c.endereco);
        QString mensagem;
        try {
            DatabaseUrl::parse(QString::fromLatin1(c.endereco));
        } catch (const nException& e) {
            mensagem = e.message();
        }
        EXPECT_EQ(mensagem.toStdString(),
                  QStringLiteral("Endereço do banco de dados inválido: \"%1\".").arg(QString::fromLatin1(c.mostrado)).toStdString());
    }
}

}  // namespace
