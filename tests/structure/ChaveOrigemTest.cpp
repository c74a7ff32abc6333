// Origin keys built and read back, the error list's reading of them, and the menu actions of the
// rights and posting-engine modules.
#include "base/ChaveOrigem.h"
#include "core/Exceptions.h"
#include "menu/Action.h"
#include "menu/DireitosModulos.h"
#include "registry/Registry.h"
#include "structure/nRukDMDireitoUsuario.h"
#include "structure/nRukDMListaErro.h"
#include "structure/nRukDMLctoRukCtb.h"
#include "structure/nRukDMLctoRukGer.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace {

// One row of the round trip: origem, data and item go into PegarChaveOrigem, and esperada is the
// exact text that must come out.
struct ChaveCase {
    const char* name;
    const char* origem;
    QDate data;
    qint64 item;
    const char* esperada;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the same
// namespace as ChaveCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ChaveCase& c, std::ostream* os) {
    *os << c.origem << ' ' << c.data.toString(Qt::ISODate).toStdString() << ' ' << c.item << " -> " << c.esperada;
}

// The expected texts show the layout: RUK, the date as yyyyMMdd, one upper-case letter, then the
// item padded with zeros to ten digits, so 3 + 8 + 1 + 10 = 22 characters. Item 12345 on
// 2024-01-31 with letter E becomes RUK, 20240131, E, 0000012345. The rows also cover the smallest
// and largest items (0 and 9999999999), a leap day, a lower-case letter and a letter with blanks
// around it.
const ChaveCase chaveCases[] = {
    {"EncargoItemCurto", "E", QDate(2024, 1, 31), 12345, "RUK20240131E0000012345"},
    {"BaixaItemZero", "B", QDate(2023, 12, 1), 0, "RUK20231201B0000000000"},
    {"VendaItemDezDigitos", "V", QDate(2024, 2, 29), 9999999999LL, "RUK20240229V9999999999"},
    {"PerdaLetraMinuscula", "p", QDate(1999, 7, 15), 7, "RUK19990715P0000000007"},
    {"TransferenciaComBrancos", " T ", QDate(2030, 11, 9), 1234567890, "RUK20301109T1234567890"},
    {"ReavaliacaoItemUm", "R", QDate(2000, 1, 1), 1, "RUK20000101R0000000001"},
};

class ChaveOrigem : public ::testing::TestWithParam<ChaveCase> {};

TEST_P(ChaveOrigem, TemVinteEDoisCaracteresELeDeVolta) {
    const ChaveCase& c = GetParam();
    const QString chave = PegarChaveOrigem(QString::fromLatin1(c.origem), c.data, c.item);
    EXPECT_EQ(chave, QString::fromLatin1(c.esperada));
    EXPECT_EQ(chave.size(), TamanhoChaveOrigem);
    const TnChaveOrigem lida = LerChaveOrigem(chave);
    // The key holds the letter trimmed and in upper case, so the input gets the same treatment
    // before the comparison: " T " must read back as T and "p" as P.
    EXPECT_EQ(lida.origem, QString::fromLatin1(c.origem).trimmed().toUpper().at(0));
    EXPECT_EQ(lida.data, c.data);
    // Item 0 is legitimate (BaixaItemZero), so the number alone can't tell a good item from an
    // unreadable one. The flag is therefore checked as well as the value.
    EXPECT_TRUE(lida.itemValido);
    EXPECT_EQ(lida.item, c.item);
}

// The lambda turns the name field into the test's suffix. GoogleTest accepts letters, digits and
// underscores there and needs the names to be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Casos, ChaveOrigem, ::testing::ValuesIn(chaveCases), [](const auto& info) { return std::string(info.param.name); });

TEST(ChaveOrigemRecusa, ItemQueNaoCabeOrigemOuDataInvalidas) {
    // 10000000000 has eleven digits, one more than the field holds. It must be refused, because a
    // longer key would break the fixed positions that reading relies on.
    EXPECT_THROW(PegarChaveOrigem(QStringLiteral("E"), QDate(2024, 1, 1), 10000000000LL), nException);
    EXPECT_THROW(PegarChaveOrigem(QStringLiteral("E"), QDate(2024, 1, 1), -1), nException);
    // The origin must be exactly one letter: no text, two letters and a digit are each refused.
    EXPECT_THROW(PegarChaveOrigem(QString(), QDate(2024, 1, 1), 1), nException);
    EXPECT_THROW(PegarChaveOrigem(QStringLiteral("EB"), QDate(2024, 1, 1), 1), nException);
    EXPECT_THROW(PegarChaveOrigem(QStringLiteral("1"), QDate(2024, 1, 1), 1), nException);
    EXPECT_THROW(PegarChaveOrigem(QStringLiteral("E"), QDate(), 1), nException);
}

// ---- the error list

struct ListaCase {
    const char* name;
    const char* chave;
    const char* descricao;
    const char* item;
};

void PrintTo(const ListaCase& c, std::ostream* os) { *os << '"' << c.chave << "\" -> " << c.descricao << " / " << c.item; }

// Description and item are worked out separately. A key ending in 00000ABCDE still gives Encargo
// although its item is not a number, and item 0000000000 shows as 0, not as blank. R is a letter
// that chaveCases builds keys with, yet it has no description here, unlike E, B, P, V and T.
const ListaCase listaCases[] = {
    {"Encargo", "RUK20240131E0000012345", "Encargo", "12345"},
    {"BaixaEncargo", "RUK20240131B0000000001", "Baixa Encargo", "1"},
    {"Perda", "RUK20240131P9999999999", "Perda", "9999999999"},
    {"Venda", "RUK20240131V0000000000", "Venda", "0"},
    {"Transferencia", "RUK20240131T0000000700", "Transferência", "700"},
    {"ReavaliacaoNaoMostraNada", "RUK20240131R0000012345", "", ""},
    {"LetraDesconhecida", "RUK20240131X0000012345", "", ""},
    {"ChaveCurta", "RUK2024", "", ""},
    {"ItemQueNaoEhNumero", "RUK20240131E00000ABCDE", "Encargo", ""},
    {"Vazia", "", "", ""},
};

class ListaErroOrigem : public ::testing::TestWithParam<ListaCase> {};

TEST_P(ListaErroOrigem, DescricaoECodigoDoItemVemDaChave) {
    const ListaCase& c = GetParam();
    TnRukDMListaErro dm;
    // The key goes in as raw text and not through PegarChaveOrigem, since several rows hold keys
    // that function would not build.
    dm.RegistrarErro(QString::fromLatin1(c.chave), QStringLiteral("Lançamentos com diferenças entre débito e crédito."));
    TnClientDataSet& ds = dm.nClientDataSet();
    // FieldByName reads the current row, so the cursor is put on the single recorded error first.
    ds.First();
    // The description is decoded as UTF-8 because of the accent in Transferência; keys and items
    // are plain ASCII, so Latin-1 is enough for them.
    EXPECT_EQ(ds.FieldByName(TnDMListaErro::CampoDescrOrigem()).AsString(), QString::fromUtf8(c.descricao));
    EXPECT_EQ(ds.FieldByName(TnDMListaErro::CampoCodigoItem()).AsString(), QString::fromLatin1(c.item));
    EXPECT_EQ(ds.FieldByName(TnDMListaErro::CampoMensagem()).AsString(), QStringLiteral("Lançamentos com diferenças entre débito e crédito."));
}

INSTANTIATE_TEST_SUITE_P(Casos, ListaErroOrigem, ::testing::ValuesIn(listaCases), [](const auto& info) { return std::string(info.param.name); });

TEST(ListaErro, CadaErroUmaLinhaELimparEsvazia) {
    TnRukDMListaErro dm;
    EXPECT_FALSE(dm.PossuiRegistros());
    dm.RegistrarErro(PegarChaveOrigem(QStringLiteral("E"), QDate(2024, 3, 31), 42), QStringLiteral("a"));
    dm.RegistrarErro(PegarChaveOrigem(QStringLiteral("V"), QDate(2024, 3, 31), 43), QStringLiteral("b"));
    EXPECT_EQ(dm.nClientDataSet().RecordCount(), 2);
    // The second error must be the last row, which shows that rows keep the order in which they
    // were recorded.
    dm.nClientDataSet().Last();
    EXPECT_EQ(dm.nClientDataSet().FieldByName(QStringLiteral("CODIGOITEM")).AsString(), QStringLiteral("43"));
    dm.Limpar();
    EXPECT_FALSE(dm.PossuiRegistros());
    // Limpar removes the rows but leaves the dataset open.
    EXPECT_TRUE(dm.nClientDataSet().Active());
}

// ---- menu actions and rights

struct AcaoCase {
    const char* name;
    // Class name handed to CriarDMNovo, so it must match the registered name exactly.
    const char* classe;
    const char* acao;
    const char* categoria;
    const char* caption;
    int indice;
    bool criarMenu;
    bool controlaDireito;
    int tag;
};

void PrintTo(const AcaoCase& c, std::ostream* os) { *os << c.classe << " -> " << c.acao; }

// TnRukDMDireitoUsuario has two rows because that one module produces both rights; their names are
// free, while the other actions are named act plus the class name. Each row that creates a menu
// entry is also under rights control, but not the reverse: PeriodoApurado has the rights flag and
// no menu entry.
const AcaoCase acaoCases[] = {
    {"DireitoLctoRuk", "TnRukDMDireitoUsuario", "DireitoLctoRuk", "03 Lançamento Patrimonial", "Usuário pode Lançar fora do Período Definido", 0,
     false, true, 3},
    {"DireitoLctoCtb", "TnRukDMDireitoUsuario", "DireitoLctoCtb", "03 Lançamento Contábil", "Usuário pode Lançar fora do Período Definido", 0,
     false, true, 3},
    {"ListaErro", "TnRukDMListaErro", "actTnRukDMListaErro", "Processos", "Lista de Erros", 0, false, false, 0},
    {"LctoCtb", "TnRukDMLctoRukCtb", "actTnRukDMLctoRukCtb", "Processos", "Lançamentos Contábeis", 0, false, false, 0},
    {"LctoGer", "TnRukDMLctoRukGer", "actTnRukDMLctoRukGer", "Processos", "Lançamentos Gerenciais", 0, false, false, 0},
    {"PeriodoApurado", "TnRukDMPeriodoApuradoRuk", "actTnRukDMPeriodoApuradoRuk", "Outros", "Período Apurado", 0, false, true, 0},
    {"RelacaoLimite", "TnRukDCRelacaoLimiteUsuario", "actTnRukDCRelacaoLimiteUsuario", "15 Utilitários\\01 Usuários",
     "Relação de Limites para Lançamentos Contábeis", 11, true, true, 0},
    {"DefLctoUsu", "TnRukDPDefLctoUsu", "actTnRukDPDefLctoUsu", "10 Configurações", "Definir Limites de Lançamentos para Usuários", 10, true,
     true, 0},
    {"ConsultaPeriodo", "TnRukDPConsultaPeriodoApurado", "actTnRukDPConsultaPeriodoApurado", "999 Antigo Patrimonial\\04 Consultas",
     "Períodos Apurados", 50, true, true, 0},
};

class AcoesDoModulo : public ::testing::TestWithParam<AcaoCase> {};

TEST_P(AcoesDoModulo, SoParaOModulo12) {
    const AcaoCase& c = GetParam();
    std::unique_ptr<TnDM> dm(CriarDMNovo(QString::fromLatin1(c.classe)));
    ASSERT_TRUE(dm);
    TnActionList lista;
    // The module set holds no Patrimonio, so nothing may be added. The same list is used again
    // below, and the count of 0 proves that what is found there came from the second call.
    dm->GerarPrincAction(lista, {}, ModuleSet{Modulo::GestaoEmpresarial, Modulo::Fiscal});
    EXPECT_EQ(lista.count(), 0);
    dm->GerarPrincAction(lista, {}, ModuleSet{Modulo::Patrimonio});
    // Looked up by name and not by position, since one module may add several actions.
    const TnAction* a = lista.Find(QString::fromLatin1(c.acao));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->category, QString::fromUtf8(c.categoria));
    EXPECT_EQ(a->caption, QString::fromUtf8(c.caption));
    EXPECT_EQ(a->index, c.indice);
    EXPECT_EQ(a->criarMenu, c.criarMenu);
    EXPECT_EQ(a->controlaDireito, c.controlaDireito);
    EXPECT_EQ(a->tag, c.tag);
    EXPECT_EQ(a->modulo, Modulo::Patrimonio);
}

INSTANTIATE_TEST_SUITE_P(Casos, AcoesDoModulo, ::testing::ValuesIn(acaoCases), [](const auto& info) { return std::string(info.param.name); });

// The parameterised suite is registered with the prefix Casos, so this plain test can share its
// name without mixing fixtures.
TEST(AcoesDoModulo, ConsultaDePeriodosTemAtalhoESeparador) {
    TnActionList lista;
    std::unique_ptr<TnDM> dm(CriarDMNovo(QStringLiteral("TnRukDPConsultaPeriodoApurado")));
    dm->GerarPrincAction(lista, {}, ModuleSet{Modulo::Patrimonio});
    const TnAction* a = lista.Find(QStringLiteral("actTnRukDPConsultaPeriodoApurado"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->shortcut(), QStringLiteral("Ctrl+Shift+F5"));
    EXPECT_TRUE(a->separador);
    EXPECT_EQ(a->selecao, QStringLiteral("CodigoEmpresa"));
}

TEST(DireitosDoModulo, ArvoreDoModulo12TemOsDoisDireitosESoAcoesComDireito) {
    TnActionList arvore;
    // Here the actions come from the generator for a whole module and not from one data module, so
    // the result covers the registered classes together.
    FOnGerarPrincActionMods().Gerar(Modulo::Patrimonio, arvore, {});
    EXPECT_TRUE(arvore.Find(QStringLiteral("DireitoLctoRuk")));
    EXPECT_TRUE(arvore.Find(QStringLiteral("DireitoLctoCtb")));
    EXPECT_TRUE(arvore.Find(QStringLiteral("actTnRukDPDefLctoUsu")));
    EXPECT_FALSE(arvore.Find(QStringLiteral("actTnRukDMListaErro")));  // no rights flag
    for (const auto& a : arvore)
        EXPECT_TRUE(a->controlaDireito) << a->name.toStdString();
}

TEST(LctoRuk, EntradasComSequenciaECompanheiroGerencialPeloNome) {
    std::unique_ptr<TnRukDMLctoRukCtb> ctb(new TnRukDMLctoRukCtb());
    EXPECT_EQ(ctb->GetCadastroGerencial(), QStringLiteral("TnRukDMLctoRukGer"));
    EXPECT_NE(ctb->GetControleEstabProp(), nullptr);
    // The companion is obtained from ctb and kept as a plain pointer; the test does not delete it
    // directly.
    TnDMLctoGer* ger = ctb->GetDMLctoGer();
    ASSERT_TRUE(ger);
    EXPECT_TRUE(qobject_cast<TnRukDMLctoRukGer*>(ger));
    const QString chave = PegarChaveOrigem(QStringLiteral("E"), QDate(2024, 1, 31), 10);
    // InserirLcto returns the sequence it gave the entry. Numbers start at 1 and the next call
    // gets 2, even when it fills in just the company.
    const int seq = ctb->InserirLcto({{QStringLiteral("CODIGOEMPRESA"), 1},
                                      {QStringLiteral("DATALCTOCTB"), QDate(2024, 1, 31)},
                                      {QStringLiteral("VALORLCTOCTB"), 150.25},
                                      {QStringLiteral("CHAVEORIGEM"), chave}});
    EXPECT_EQ(seq, 1);
    EXPECT_EQ(ctb->InserirLcto({{QStringLiteral("CODIGOEMPRESA"), 1}}), 2);
    // The managerial row carries the same origin key and the sequence returned above, which ties
    // it to its accounting entry.
    ger->InserirLctoGer({{QStringLiteral("CODIGOEMPRESA"), 1},
                         {QStringLiteral("CHAVEORIGEM"), chave},
                         {QStringLiteral("SEQ"), seq},
                         {QStringLiteral("NATURLCTOCTB"), 1},
                         {QStringLiteral("CODIGOCENTROCUSTO"), 5},
                         {QStringLiteral("VALORLCTOGER"), 150.25}});
    // An unknown field name is refused, and the count of 2 that follows shows that the failed
    // insert leaves no half-filled row behind.
    EXPECT_THROW(ctb->InserirLcto({{QStringLiteral("NAOEXISTE"), 1}}), nException);
    EXPECT_EQ(ctb->nClientDataSet().RecordCount(), 2);
    // Clearing the accounting side must empty the companion as well, and numbering starts again:
    // the next insert, with no fields at all, gets 1.
    ctb->LimparLcto();
    EXPECT_EQ(ctb->nClientDataSet().RecordCount(), 0);
    EXPECT_EQ(ger->nClientDataSet().RecordCount(), 0);
    EXPECT_EQ(ctb->InserirLcto({}), 1);
    // The companion is removed by its registered name while ctb is still alive; ger must not be
    // used after this.
    DestruirDMDefinitivo(QStringLiteral("TnRukDMLctoRukGer"));
}

}  // namespace
