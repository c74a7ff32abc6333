// Re-masking of a company's location chart: everything or nothing.
#include "dm/Classification.h"
#include "process/MsgTree.h"
#include "structure/EstruturaFixture.h"
#include "structure/nRukDPAlterarClassifPlanoLocalFisico.h"
#include "support/Snapshot.h"
#include "support/Varredura.h"

#include <map>

namespace {

const QString kPergunta = QStringLiteral(
    "ATENÇÃO: Antes de executar esta rotina, certifique-se de ter efetuado uma ou mais cópias de segurança da base de dados.\r\n"
    "Deseja realmente alterar a estrutura do plano de contas do Local Físico para o formato das novas máscaras?");
// Heads the message when the run fails after the question has been answered. The reason follows on
// the next line.
const QString kPrefixo = QStringLiteral("Não foi possível atualizar o banco de dados com as novas máscaras.\r\n");

class ReMascara : public EstruturaTest {
protected:
    void SetUp() override {
        EstruturaTest::SetUp();
        // The process takes the company from this session variable and not from a parameter, so it
        // has to be set before each run.
        Sessao::atual().SetExternalVar(QStringLiteral("gCodigoEmpresaAtiva"), QStringLiteral("1"));
        // Group 1 alone has three levels, which lets the tests remove a level from 1.01.01 or
        // widen its last one.
        mascarasLocal(1,
                      {QStringLiteral("9.99.99"), QStringLiteral("9.99"), QStringLiteral("9.99"), QStringLiteral("9.99"), QStringLiteral("9.99"),
                       QStringLiteral("9.99"), QStringLiteral("9.99"), QStringLiteral("9.99"), QStringLiteral("9.99")});
        mascarasLocal(2, {QStringLiteral("9.99")});
        local(1, 1, 1, QStringLiteral("2"));
        local(1, 2, 1, QStringLiteral("2.05"));
        local(1, 3, 2, QStringLiteral("2.10"));
        local(1, 4, 1, QStringLiteral("1"));
        local(1, 5, 2, QStringLiteral("1.01.01"));
        local(2, 1, 1, QStringLiteral("2"));  // another company's chart is not touched
        local(2, 2, 2, QStringLiteral("2.05"));
    }
    // The process as its screen runs it; the messages of the tree and of the list as text.
    bool rodar(const std::map<int, QString>& mascaras, QString* texto = nullptr) {
        TnRukDPAlterarClassifPlanoLocalFisico dp;
        // Only the masks in the map are set. The other groups keep an unset parameter, which the
        // process treats as no change asked.
        for (const auto& [n, m] : mascaras)
            dp.Param(QStringLiteral("pNewMascGrupo%1").arg(n)).SetAsString(m);
        const bool ok = dp.Processar();
        // Kept in the fixture because dp is destroyed on return, and the tests read the messages
        // afterwards.
        mensagens = dp.TextoMensagens();
        if (texto)
            *texto = mensagens;
        return ok;
    }
    // Reads the stored mask straight from the table, so a test sees what was saved and not what
    // the process holds in memory.
    QString mascara(int empresa, int n) {
        return db()
            .PegarValorCampo(QStringLiteral("CFGLOCALFISICO"), QStringLiteral("MASCGRUPO%1").arg(n), QStringLiteral("CODIGOEMPRESA = :e"),
                             {{QStringLiteral("e"), empresa}})
            .toString();
    }
    QString mensagens;
};

TEST_F(ReMascara, ReshapesEveryClassificationOfTheGroupAndStoresTheMask) {
    dialogos.Responder(QStringLiteral("Sim"));
    // The spaces around the mask are trimmed before it is used and stored. Widening pads each
    // level with zeros on the left: 05 becomes 005 and 10 becomes 010.
    ASSERT_TRUE(rodar({{2, QStringLiteral(" 9.999 ")}})) << mensagens.toStdString();
    EXPECT_EQ(classifLocal(1, 1), QStringLiteral("2"));
    EXPECT_EQ(classifLocal(1, 2), QStringLiteral("2.005"));
    EXPECT_EQ(classifLocal(1, 3), QStringLiteral("2.010"));
    EXPECT_EQ(classifLocal(1, 5), QStringLiteral("1.01.01"));
    EXPECT_EQ(classifLocal(2, 2), QStringLiteral("2.05"));
    EXPECT_EQ(mascara(1, 2), QStringLiteral("9.999"));
    EXPECT_EQ(mascara(1, 3), QStringLiteral("9.99"));
    EXPECT_EQ(mascara(2, 2), QStringLiteral("9.99"));
    // The count covers all of group 2, including 2 itself, whose text is the same under both
    // masks.
    EXPECT_TRUE(mensagens.contains(QStringLiteral("Foram alteradas 3 contas no plano de contas do Local Físico.")));
    EXPECT_TRUE(mensagens.contains(QStringLiteral("Tempo decorrido: ")));
    EXPECT_TRUE(mensagens.contains(QStringLiteral("Operação concluída!")));
    ASSERT_EQ(dialogos.perguntas().size(), 1u);
    EXPECT_EQ(dialogos.perguntas().front().texto, kPergunta);
    EXPECT_EQ(dialogos.perguntas().front().botoes, (QStringList{QStringLiteral("Sim"), QStringLiteral("Não")}));
    // The transaction has to be closed by the process itself, on this path and on the refusals.
    EXPECT_FALSE(db().InTransaction());
}

TEST_F(ReMascara, RefusalAtTheQuestionWritesNothing) {
    dialogos.Responder(QStringLiteral("Não"));
    const Snapshot antes = Snapshot::tomar(db());
    // Answering Não is a normal end, so the result is true. Only the unchanged data and the absent
    // closing message tell it from a completed run.
    EXPECT_TRUE(rodar({{2, QStringLiteral("9.999")}}));
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
    EXPECT_FALSE(mensagens.contains(QStringLiteral("Operação concluída!")));
}

// Refusals before or during the run: the message, and nothing changed.
struct RecusaCase {
    const char* nome;
    std::map<int, QString> mascaras;
    bool pergunta;  // the question comes (and is answered Sim) before the refusal
    const char* mensagem;
};
// gtest finds this by argument lookup and prints the case name instead of the raw bytes of the
// struct.
void PrintTo(const RecusaCase& c, std::ostream* os) { *os << c.nome; }

class RecusaTest : public ReMascara, public ::testing::WithParamInterface<RecusaCase> {};

TEST_P(RecusaTest, RefusedWithItsMessageAndNothingChanges) {
    if (GetParam().pergunta)
        dialogos.Responder(QStringLiteral("Sim"));
    // Adds a classification to group 3, so the case that changes groups 3 and 1 has something to
    // process in the valid group while the other fails. It comes before the snapshot, or it would
    // count as a change.
    db().ExecutarSQLDireto(
        QStringLiteral("INSERT INTO LOCALFISICO (CODIGOEMPRESA, CODIGOLOCALFISICO, TIPOLOCALFISICO, CLASSIFLOCALFISICO, "
                       "DESCRLOCALFISICO) VALUES (1, 6, 1, '3', 'Três')"));
    const Snapshot antes = Snapshot::tomar(db());
    EXPECT_FALSE(rodar(GetParam().mascaras));
    EXPECT_TRUE(mensagens.contains(QString::fromUtf8(GetParam().mensagem))) << mensagens.toStdString();
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
    // An answer left in the queue would mean that the question never came, although the case says
    // it does.
    EXPECT_EQ(dialogos.respostasPendentes(), 0);
    EXPECT_FALSE(db().InTransaction());
}

// The first five cases fail on the masks alone, before any question: 9. plus 29 nines is 31
// characters, one over the limit. The last three fail on the chart. Under 9.99 the three levels of
// 1.01.01 shrink to 1.01, and under 9.9 the level 05 is cut to 0, giving 2.0. One bad group
// refuses the others too.
INSTANTIATE_TEST_SUITE_P(
    Casos, RecusaTest,
    ::testing::Values(
        RecusaCase{"mascara_de_31_caracteres",
                   {{2, QStringLiteral("9.") + QString(29, u'9')}},
                   false,
                   "A Nova Máscara Grupo 2 ultrapassou o limite de caracteres permitidos!\r\nInforme uma máscara com até trinta caracteres."},
        RecusaCase{"formato_invalido", {{4, QStringLiteral("9..9")}}, false, "Alteração cancelada! Formato da Nova Máscara Grupo 4 inválido."},
        RecusaCase{
            "sem_o_digito_do_grupo", {{2, QStringLiteral("99.99")}}, false, "Alteração cancelada! Formato da Nova Máscara Grupo 2 inválido."},
        RecusaCase{"iguais_ou_nenhuma", {{2, QStringLiteral("9.99")}}, false, "Processo cancelado! Máscaras iguais ou não informadas."},
        RecusaCase{"nenhuma_informada", {}, false, "Processo cancelado! Máscaras iguais ou não informadas."},
        RecusaCase{"nivel_a_menos",
                   {{1, QStringLiteral("9.99")}},
                   true,
                   "Não foi possível atualizar o banco de dados com as novas máscaras.\r\nAlteração cancelada! Incompatibilidade entre o nível "
                   "da classificação velha 1.01.01 com o nível da classificação nova 1.01."},
        RecusaCase{"nivel_que_nao_cabe",
                   {{2, QStringLiteral("9.9")}},
                   true,
                   "Alteração cancelada! Incompatibilidade entre o nível da classificação velha 2.05 com o nível da classificação nova 2.0."},
        RecusaCase{"grupo_mudado_e_grupo_com_erro",
                   {{3, QStringLiteral("9.999")}, {1, QStringLiteral("9.9.9")}},
                   true,
                   "com o nível da classificação nova 1.0.0."}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(ReMascara, EqualMaskBesideAChangedOneOnlyWarns) {
    dialogos.Responder(QStringLiteral("Sim"));
    // Alone, an equal mask cancels the process. Beside a changed one it only excludes its own
    // group, so the 3 counted are all from group 2.
    ASSERT_TRUE(rodar({{1, QStringLiteral("9.99.99")}, {2, QStringLiteral("9.999")}})) << mensagens.toStdString();
    EXPECT_TRUE(
        mensagens.contains(QStringLiteral("Formato da Nova Máscara Grupo 1 igual ao formato da máscara que está sendo utilizada.\r\n"
                                          "As classificações que utilizam esta máscara não serão processadas.")));
    EXPECT_TRUE(mensagens.contains(QStringLiteral("Foram alteradas 3 contas")));
    EXPECT_EQ(classifLocal(1, 5), QStringLiteral("1.01.01"));
}

TEST_F(ReMascara, GroupWithoutClassificationsChangesNothing) {
    const Snapshot antes = Snapshot::tomar(db());
    // The run succeeds, but not even the new mask of group 7 is stored, as the snapshot shows.
    EXPECT_TRUE(rodar({{7, QStringLiteral("9.999")}}));  // no question: nothing to reshape
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
    EXPECT_TRUE(dialogos.perguntas().empty());
}

TEST_F(ReMascara, CompanyWithoutMasksIsRefused) {
    // Company 3 has no row of masks, so the run is refused before the given mask matters.
    Sessao::atual().SetExternalVar(QStringLiteral("gCodigoEmpresaAtiva"), QStringLiteral("3"));
    EXPECT_FALSE(rodar({{2, QStringLiteral("9.999")}}));
    EXPECT_TRUE(
        mensagens.contains(QStringLiteral("Processo cancelado! Empresa selecionada não o utiliza Local Físico ou não está configurada.")));
}

TEST_F(ReMascara, TwoClassificationsReshapedAlikeLeaveEverythingAsItWas) {
    // Stored before the masks were kept: 2.5 and 2.05 both become 2.005.
    local(1, 7, 2, QStringLiteral("2.5"));
    dialogos.Responder(QStringLiteral("Sim"));
    const Snapshot antes = Snapshot::tomar(db());
    EXPECT_FALSE(rodar({{2, QStringLiteral("9.999")}}));
    EXPECT_TRUE(mensagens.contains(kPrefixo
                                   + QStringLiteral("Alteração cancelada! Quebra na estrutura do plano de contas do Local Físico... "
                                                    "Reformule as máscaras.")))
        << mensagens.toStdString();
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

TEST_F(ReMascara, FailureAtAnyWriteLeavesNothing) {
    const auto r = varrer(db(), [this](Connection&) {
        // The process asks again on each run, so every pass of the sweep needs its own answer in
        // the queue.
        dialogos.Responder(QStringLiteral("Sim"));
        const bool ok = rodar({{2, QStringLiteral("9.999")}, {1, QStringLiteral("9.99.999")}});
        if (!ok) {
            EXPECT_TRUE(mensagens.contains(kPrefixo)) << mensagens.toStdString();
        }
        // Tells the sweep whether this run reported a failure. A failed write that still returned
        // success would be caught here.
        return !ok;
    });
    EXPECT_TRUE(r.passou());
    // 2.05, 2.10 and 1.01.01 change their text. 1 and 2 stay the same under the new masks and cost
    // no write.
    EXPECT_EQ(r.escritas, 5);  // three reshaped classifications and two masks
    // The sweep ends with a run in which no write fails, and its result is in the database: the
    // last level of 1.01.01 widened to three digits.
    EXPECT_EQ(classifLocal(1, 5), QStringLiteral("1.01.001"));
}

}  // namespace
