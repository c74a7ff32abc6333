// The six audit checks: each finds the fault planted on asset 2 of the fixture, names it exactly and
// keeps asset 1 (and other companies) out; on the clean fixture none finds anything.
#include "base/Auditoria.h"
#include "movements/AuditoriaFixture.h"

#include <gtest/gtest.h>

namespace {

using Fabrica = IAuditorPtr (*)(int);

// Aggregate initialisation lets a row leave conta out, and the default 0 then selects the
// CodigoBem key. A finding on account 1201 sets conta to 1201 and is expected under CodigoEmpresa
// 1 and ContaCtb 1201, so 0 cannot stand for a real account here.
struct Achado {
    QString cadastro, descricao;
    qint64 conta = 0;  // 0: keyed by asset 2; else by company 1 and this account
};

// The members are filled by position, so their order is part of how each row is written. The
// auditor is held as a factory pointer, not as an instance, which lets the test build it only
// after the fault is in the database. An empty esperado says that the change must not be reported,
// and the order of its entries is the order in which the findings must come.
struct Caso {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* nome;
    Fabrica auditor;
    // May hold several commands separated by semicolons. The tests split at every semicolon, so a
    // quoted value inside the SQL must not contain one.
    const char* falha;  // SQL run on the clean fixture
    QList<Achado> esperado;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in its
// messages, where it would otherwise dump the bytes of the struct.
void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome; }

// The number and the description come from the fixture, where bem(2) stores NumeroBem 2 and the
// text "Bem 2". Changing either there changes the prefix expected by the rows built with the bem
// helper below.
const QString kBem2 = QStringLiteral("Bem 2/0 - Bem 2: ");

// Both parameterised suites below take their rows from here, so a new row is checked twice:
// against its expected texts, and for agreement between the posting run's checks and the checks
// run alone. Each fault is written against the state left by the fixture's SetUp, not against the
// row before it.
QList<Caso> casos() {
    using F = TnRukFactoryAuditoria;
    // Leaves conta at 0, so the finding is expected under CodigoBem 2. fromUtf8 is needed because
    // the literals carry accents and the comparison is exact.
    const auto bem = [](const char* cadastro, const char* texto) {
        return Achado{QString::fromUtf8(cadastro), kBem2 + QString::fromUtf8(texto)};
    };
    // For findings about an account and not an asset. The text does not get the asset prefix, and
    // c goes last because it fills the third member of Achado.
    const auto conta = [](qint64 c, const char* texto) { return Achado{QStringLiteral("Tabela Contábil"), QString::fromUtf8(texto), c}; };
    // Amounts and dates in the texts follow from the fixture's 1,000.00 and 10/01/2025. For
    // example, VALOR = 600 leaves asset 2 with 600,00 allocated against 1.000,00, and
    // ENCARGOACUMULADO = 1000.01 passes the depreciable value by one cent. In the residual case
    // 100 less 100.01 gives a base of -0,01, which even a balance of 0,00 exceeds.
    return {
        {"centro_custo_vazio",
         &F::AuditorValoresAlocadosCentroCusto,
         "UPDATE RUKBEMCONTACONTABIL SET CODIGOCENTROCUSTO = NULL WHERE CODIGOBEM = 2",
         {bem("Alocação", "a alocação 2 (filial 1, conta 1101) não tem centro de custo.")}},
        {"centro_custo_sintetico",
         &F::AuditorValoresAlocadosCentroCusto,
         "UPDATE RUKBEMCONTACONTABIL SET CODIGOCENTROCUSTO = 1 WHERE CODIGOBEM = 2",
         {bem("Alocação", "a alocação 2 (filial 1, conta 1101) tem o centro de custo 1, que não existe ou não é analítico.")}},
        {"valor_alocado_difere",
         &F::AuditorValoresAlocadosCentroCusto,
         "UPDATE RUKBEMCONTACONTABIL SET VALOR = 600 WHERE CODIGOBEM = 2",
         {bem("Alocação", "o valor alocado por centro de custo (600,00) difere do valor do bem (1.000,00).")}},
        // A transfer closed the original row: the row now in force is judged, the original still sums.
        {"transferida_sem_centro_custo",
         &F::AuditorValoresAlocadosCentroCusto,
         "UPDATE RUKBEMCONTACONTABIL SET DATAFINAL = '2025-05-31' WHERE CODIGOBEM = 2; "
         "INSERT INTO RUKBEMCONTACONTABIL (CODIGOBEMCONTACONTABIL, CODIGOORIGEM, CODIGOEMPRESA, CODIGOBEM, CODIGOESTAB, CONTACTB, "
         "CODIGOLOCALFISICO, DATAINICIAL, QUANTIDADE, VALOR) VALUES (7, 2, 1, 2, 2, 1101, 20, '2025-06-01', 1, 1000)",
         {bem("Alocação", "a alocação 7 (filial 2, conta 1101) não tem centro de custo.")}},
        {"local_fisico_vazio",
         &F::AuditorValoresAlocadosLocalFisico,
         "UPDATE RUKBEMCONTACONTABIL SET CODIGOLOCALFISICO = NULL WHERE CODIGOBEM = 2",
         {bem("Alocação", "a alocação 2 (filial 1, conta 1101) não tem local físico.")}},
        {"local_fisico_sintetico",
         &F::AuditorValoresAlocadosLocalFisico,
         "UPDATE RUKBEMCONTACONTABIL SET CODIGOLOCALFISICO = 2 WHERE CODIGOBEM = 2",
         {bem("Alocação", "a alocação 2 (filial 1, conta 1101) tem o local físico 2, que não existe ou não é analítico.")}},
        {"saldo_informado_duas_vezes",
         &F::AuditorSaldoAnterior,
         "UPDATE RUKCFGBEM SET ENCARGOACUMULADO = 100 WHERE CODIGOBEM = 2; "
         "INSERT INTO RUKENCCONTACONTABIL (CODIGOENCCONTACONTABIL, CODIGOBEM, CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATAINICIAL, DATAFINAL, "
         "VALOR, TIPOENCARGO, TIPODEPRECIACAO, TIPOCONFIGURACAO) VALUES (90, 2, 1, 1, 1101, '2025-01-01', '2025-01-31', 100, 6, 1, 1)",
         {bem("Configuração",
              "o saldo anterior da depreciação fiscal foi informado duas vezes, como encargo acumulado da configuração (100,00) "
              "e como encargos de saldo anterior (100,00).")}},
        {"encargos_antes_do_inicio",
         &F::AuditorSaldoAnterior,
         "UPDATE RUKCFGBEM SET ENCARGOACUMULADO = 50, DATAINICIAL = '2025-03-01' WHERE CODIGOBEM = 2",
         {bem("Configuração",
              "há encargos da depreciação fiscal gravados desde 01/2025, antes do início da configuração em 03/2025, que já "
              "traz o encargo acumulado (50,00).")}},
        {"saldo_maior_que_a_base",
         &F::AuditorSaldoAnterior,
         "UPDATE RUKCFGBEM SET ENCARGOACUMULADO = 1000.01 WHERE CODIGOBEM = 2",
         {bem("Configuração", "o saldo anterior da depreciação fiscal (1.000,01) é maior que o valor depreciável (1.000,00).")}},
        {"saldo_de_visao_sem_configuracao",
         &F::AuditorSaldoAnterior,
         "INSERT INTO RUKENCCONTACONTABIL (CODIGOENCCONTACONTABIL, CODIGOBEM, CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATAINICIAL, DATAFINAL, "
         "VALOR, TIPOENCARGO, TIPODEPRECIACAO, TIPOCONFIGURACAO) VALUES (90, 2, 1, 1, 1101, '2025-01-01', '2025-01-31', 40, 6, 2, 1)",
         {bem("Encargo", "há encargos de saldo anterior da depreciação societária (40,00), mas o bem não tem configuração dessa depreciação.")}},
        // No accumulated charge and no opening balance, yet a residual value above the corporate value.
        {"residual_acima_do_valor_societario",
         &F::AuditorSaldoAnterior,
         "UPDATE RUKCFGBEM SET TIPODEPRECIACAO = 2, VALORSOCIETARIO = 100, VALORRESIDUAL = 100.01 WHERE CODIGOBEM = 2",
         {bem("Configuração", "o saldo anterior da depreciação societária (0,00) é maior que o valor depreciável (-0,01).")}},
        {"bem_sem_alocacao",
         &F::AuditorContasPorBem,
         "DELETE FROM RUKBEMCONTACONTABIL WHERE CODIGOBEM = 2",
         {bem("Alocação", "o bem não tem alocação em conta contábil em vigor.")}},
        {"sem_alocacao_em_vigor",
         &F::AuditorContasPorBem,
         "UPDATE RUKBEMCONTACONTABIL SET DATAFINAL = '2025-05-31' WHERE CODIGOBEM = 2",
         {bem("Alocação", "o bem não tem alocação em conta contábil em vigor.")}},
        {"vendido_nao_precisa_de_alocacao",
         &F::AuditorContasPorBem,
         "UPDATE RUKBEMCONTACONTABIL SET DATAFINAL = '2025-05-31' WHERE CODIGOBEM = 2; UPDATE RUKBEM SET SITUACAO = 2 WHERE CODIGOBEM = 2",
         {}},
        {"conta_sintetica",
         &F::AuditorContasPorBem,
         "UPDATE RUKBEMCONTACONTABIL SET CONTACTB = 1100 WHERE CODIGOBEM = 2",
         {bem("Alocação", "a conta contábil 1100 da alocação 2 (filial 1) não existe ou não é analítica.")}},
        {"sem_conta_de_encargo",
         &F::AuditorContasPorBem,
         "UPDATE RUKCFGBEM SET CONTACTBENCARGO = NULL WHERE CODIGOBEM = 2",
         {bem("Configuração", "a configuração da depreciação fiscal iniciada em 10/01/2025 não tem conta contábil de débito do encargo.")}},
        {"conta_de_encargo_inexistente",
         &F::AuditorContasPorBem,
         "UPDATE RUKCFGBEM SET CONTACTBENCARGO = 9999 WHERE CODIGOBEM = 2",
         {bem("Configuração",
              "a conta contábil de débito do encargo 9999 da configuração da depreciação fiscal iniciada em 10/01/2025 não "
              "existe ou não é analítica.")}},
        {"configuracao_encerrada_nao_conta",
         &F::AuditorContasPorBem,
         "UPDATE RUKCFGBEM SET CONTACTBENCARGO = NULL, DATAFINAL = '2025-12-31' WHERE CODIGOBEM = 2",
         {}},
        {"sem_documento",
         &F::AuditorDocumentosFiscaisCompra,
         "DELETE FROM RUKBEMDOCUMENTOFISCAL WHERE CODIGOBEM = 2",
         {bem("Documento Fiscal", "o bem não tem documento fiscal de compra vinculado.")}},
        {"documento_de_outra_empresa",
         &F::AuditorDocumentosFiscaisCompra,
         "UPDATE LCTODOCUMENTOFISCAL SET CODIGOEMPRESA = 2 WHERE CODIGODOCUMENTOFISCAL = 2; UPDATE RUKBEM SET CHAVELCTOFISENT = 77 WHERE "
         "CODIGOBEM = 2",
         {bem("Documento Fiscal", "o bem não tem documento fiscal de compra vinculado (lançamento fiscal de entrada 77).")}},
        {"documento_de_venda_nao_serve",
         &F::AuditorDocumentosFiscaisCompra,
         "UPDATE RUKBEMDOCUMENTOFISCAL SET TIPODOCUMENTO = 1 WHERE CODIGOBEM = 2",
         {bem("Documento Fiscal", "o bem não tem documento fiscal de compra vinculado.")}},
        {"incorporado_nao_precisa_de_documento",
         &F::AuditorDocumentosFiscaisCompra,
         "DELETE FROM RUKBEMDOCUMENTOFISCAL WHERE CODIGOBEM = 2; UPDATE RUKBEM SET TIPOPATRIMONIO = 3 WHERE CODIGOBEM = 2",
         {}},
        {"conta_sem_tabela",
         &F::AuditorContasContabeisEncargo,
         "UPDATE RUKBEMCONTACONTABIL SET CONTACTB = 1201 WHERE CODIGOBEM = 2",
         {conta(1201, "A conta contábil 1201 - Conta 1201 tem bens alocados e não tem tabela contábil.")}},
        {"tabela_sem_livro_societario",
         &F::AuditorContasContabeisEncargo,
         "UPDATE RUKBEM SET TIPOLANCAMENTOCONTABIL = 2 WHERE CODIGOBEM = 2",
         {conta(1101, "A tabela contábil da conta 1101 - Conta 1101 não tem lançamentos societários (LS) para os bens alocados nela.")}},
        {"tabela_so_para_outra_filial",
         &F::AuditorContasContabeisEncargo,
         "UPDATE RUKTABELACTBLCTO SET CODIGOESTAB = 2 WHERE CONTACTB = 1101",
         {conta(1101,
                "A tabela contábil da conta 1101 - Conta 1101 não tem lançamentos fiscais (LF) para a filial 1, que tem bens alocados nela.")}},
        {"lancamento_em_conta_sintetica",
         &F::AuditorContasContabeisEncargo,
         "INSERT INTO RUKTABELACTBLCTO (CODIGOEMPRESA, CONTACTB, SEQ, TIPOLANCAMENTO, NATUREZA, CONTACTBLCTO, CODIGOHISTCTB, COMPLHISTCTB, "
         "REGRAVALORLCTOCTB) VALUES (1, 1101, 2, 'LF', -1, 1100, 10, 'Encargo', 'VLRENC')",
         {conta(1101, "A conta 1100 do lançamento 2 da tabela contábil da conta 1101 não existe ou não é analítica.")}},
    };
}

class Auditores : public AuditoriaTest, public ::testing::WithParamInterface<Caso> {};

// Plants the fault, runs the one check for company 1 and compares everything a finding exposes:
// record name, description and keys. Asset 1 is still in the database with its clean data, so a
// check that reported it as well would fail on the count.
TEST_P(Auditores, FindsThePlantedFaultOnly) {
    const Caso& c = GetParam();
    // The transfer case, for instance, yields an UPDATE that closes allocation 2 and then an
    // INSERT of allocation 7, run in that order. Trimming drops the blank after the semicolon, and
    // SkipEmptyParts keeps a trailing semicolon from producing an empty command.
    for (const QString& comando : QString::fromUtf8(c.falha).split(u';', Qt::SkipEmptyParts))
        sql(comando.trimmed());
    // Built after the fault is planted, so the result is the same whether a check reads its data
    // on creation or in Auditar.
    const IAuditorPtr auditor = c.auditor(1);
    const QList<IItemAuditoriaPtr> achados = auditor->Auditar();
    // ASSERT and not EXPECT, because the loop below indexes esperado with the positions of achados
    // and one finding too many would read past its end. For the rows with an empty esperado this
    // is the whole test.
    ASSERT_EQ(achados.size(), c.esperado.size());
    for (qsizetype i = 0; i < achados.size(); ++i) {
        // The reference stays valid through the loop because achados holds the pointer to the
        // finding.
        const IItemAuditoria& a = *achados.at(i);
        const Achado& e = c.esperado.at(i);
        EXPECT_EQ(a.NomeCadastro(), e.cadastro);
        EXPECT_EQ(a.Descricao(), e.descricao);
        // The order of the keys counts too: the company comes before the account. A row with conta
        // 1101 expects CodigoEmpresa = 1 and then ContaCtb = 1101, while a row with conta 0
        // expects the single key CodigoBem = 2.
        const QList<QPair<QString, QVariant>> chaves = e.conta == 0
                                                           ? QList<QPair<QString, QVariant>>{{QStringLiteral("CodigoBem"), grande(2)}}
                                                           : QList<QPair<QString, QVariant>>{{QStringLiteral("CodigoEmpresa"), 1},
                                                                                             {QStringLiteral("ContaCtb"), grande(e.conta)}};
        // Stops the test before at(k) could run past the end of a shorter key list.
        ASSERT_EQ(a.Chaves().size(), chaves.size());
        for (qsizetype k = 0; k < chaves.size(); ++k) {
            EXPECT_EQ(a.Chaves().at(k).first, chaves.at(k).first);
            // Compared as 64-bit numbers so that the integer type a check stored in the variant
            // does not matter: an int 2 and a qlonglong 2 count as the same key.
            EXPECT_EQ(a.Chaves().at(k).second.toLongLong(), chaves.at(k).second.toLongLong());
        }
    }
}

// The lambda turns the row's name into the test's suffix, as in
// Casos/Auditores.FindsThePlantedFaultOnly/conta_sintetica, which lets a single case be picked
// with a test filter.
INSTANTIATE_TEST_SUITE_P(Casos, Auditores, ::testing::ValuesIn(casos()), [](const auto& info) { return std::string(info.param.nome); });

// The posting run's checks share one reading of the allocations: whatever the fault, each finds
// exactly what it finds alone, in the same order.
class AuditoresDaContabilizacao : public AuditoriaTest, public ::testing::WithParamInterface<Caso> {};

// Flattens each finding to one line, such as "Alocação|Bem 2/0 - Bem 2: ...|CodigoBem=2", so that
// one list comparison covers the texts, the keys, the number of findings and their order.
QStringList textos(const QList<IItemAuditoriaPtr>& achados) {
    QStringList out;
    for (const IItemAuditoriaPtr& a : achados) {
        QString t = a->NomeCadastro() + u'|' + a->Descricao();
        // The keys are added in the order the finding gives them, so two findings with the same
        // keys in another order produce different lines.
        for (const auto& [campo, valor] : a->Chaves())
            t += QStringLiteral("|%1=%2").arg(campo, valor.toString());
        out << t;
    }
    return out;
}

// Ignores the row's esperado and takes the standalone check's result as the reference. Rows
// written for the location and document checks still serve here: their faults must not make any of
// the four posting checks differ from its standalone twin.
TEST_P(AuditoresDaContabilizacao, FindWhatEachCheckFindsAlone) {
    for (const QString& comando : QString::fromUtf8(GetParam().falha).split(u';', Qt::SkipEmptyParts))
        sql(comando.trimmed());
    using F = TnRukFactoryAuditoria;
    // Both settings are run because leaving out the cost-centre check must not change what the
    // other three find.
    for (const bool centroCusto : {true, false}) {
        // Must outlive the pairs below, which only borrow raw pointers from the smart pointers
        // held in it.
        const F::AuditoresContabilizacao run = F::AuditoresDaContabilizacao(1, centroCusto);
        // The cost-centre check is null exactly when it was not asked for.
        EXPECT_EQ(run.centroCusto == nullptr, !centroCusto);
        // Each standalone factory stands beside its counterpart from the run. The four of the run
        // are audited one after another from the same object, so a check that disturbed what they
        // share would show up as a difference in a later pair.
        const std::pair<Fabrica, IAuditor*> pares[] = {{&F::AuditorSaldoAnterior, run.saldoAnterior.get()},
                                                       {&F::AuditorContasPorBem, run.contasPorBem.get()},
                                                       {&F::AuditorContasContabeisEncargo, run.contasContabeisEncargo.get()},
                                                       {&F::AuditorValoresAlocadosCentroCusto, run.centroCusto.get()}};
        for (const auto& [sozinho, daContabilizacao] : pares) {
            // Reached for the cost-centre pair when centroCusto is false, since there is then
            // nothing to compare.
            if (!daContabilizacao)
                continue;
            // A new auditor for each pair, so the reference result does not depend on anything the
            // run has already read.
            const IAuditorPtr s = sozinho(1);
            // The description heads the findings in the result sets, so it has to agree as well.
            EXPECT_EQ(daContabilizacao->Descricao(), s->Descricao());
            // The streamed description tells which of the four checks differed, as they share this
            // one line.
            EXPECT_EQ(textos(daContabilizacao->Auditar()), textos(s->Auditar())) << s->Descricao().toStdString();
        }
    }
}

// Several faults over several assets and another company's broken asset: the same findings per
// company as each check alone, in the assets' order.
TEST_F(AuditoriaTest, ThePostingRunsChecksMatchTheChecksAloneOverManyFaults) {
    // With the second argument left out, asset 3 joins company 1, which then has three assets.
    bem(3);
    // Number 0 puts asset 3 ahead of assets 1 and 2 although its code is higher, so an order by
    // code would give a different list.
    sql(QStringLiteral("UPDATE RUKBEM SET NUMEROBEM = 0 WHERE CODIGOBEM = 3"));
    // Asset 4 belongs to company 2. The fixture creates accounts and cost centres for company 1
    // only, so in company 2 even the default account 1101 does not exist.
    bem(4, 2);
    // One change gives assets 2 and 4 two faults each, an allocation without cost centre and a
    // synthetic account, so both companies have something for the cost-centre check and for the
    // account check.
    sql(QStringLiteral("UPDATE RUKBEMCONTACONTABIL SET CODIGOCENTROCUSTO = NULL, CONTACTB = 1100 WHERE CODIGOBEM IN (2, 4)"));
    // Leaves asset 3 with no allocation in force, a different fault on the same check from the one
    // given to asset 2.
    sql(QStringLiteral("UPDATE RUKBEMCONTACONTABIL SET DATAFINAL = '2025-05-31' WHERE CODIGOBEM = 3"));
    sql(QStringLiteral("UPDATE RUKBEM SET TIPOLANCAMENTOCONTABIL = 4 WHERE CODIGOBEM = 1"));
    // An opening balance of 2,000.00 against a depreciable 1,000.00, on one asset of each company,
    // so the opening-balance check has a finding in both.
    sql(QStringLiteral("UPDATE RUKCFGBEM SET ENCARGOACUMULADO = 2000 WHERE CODIGOBEM IN (3, 4)"));
    using F = TnRukFactoryAuditoria;
    for (const int empresa : {1, 2}) {
        // Asked for with the cost-centre check, so all four pointers are set and the loop below
        // can use them without a null test.
        const F::AuditoresContabilizacao run = F::AuditoresDaContabilizacao(empresa, true);
        const std::pair<Fabrica, IAuditor*> pares[] = {{&F::AuditorSaldoAnterior, run.saldoAnterior.get()},
                                                       {&F::AuditorContasPorBem, run.contasPorBem.get()},
                                                       {&F::AuditorContasContabeisEncargo, run.contasContabeisEncargo.get()},
                                                       {&F::AuditorValoresAlocadosCentroCusto, run.centroCusto.get()}};
        for (const auto& [sozinho, daContabilizacao] : pares) {
            const QStringList esperados = textos(sozinho(empresa)->Auditar());
            // Without this, two empty lists would count as agreement and the comparison below
            // would prove nothing for that check.
            EXPECT_FALSE(esperados.isEmpty()) << empresa << " " << daContabilizacao->Descricao().toStdString();
            EXPECT_EQ(textos(daContabilizacao->Auditar()), esperados) << empresa << " " << daContabilizacao->Descricao().toStdString();
        }
    }
}

// The same rows under the second suite. The instantiation name can be reused because the suite
// name differs.
INSTANTIATE_TEST_SUITE_P(Casos, AuditoresDaContabilizacao, ::testing::ValuesIn(casos()),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(AuditoriaTest, CleanDataGivesNoFindingAndOtherCompaniesStayOut) {
    // Company 2's asset breaks every rule, and no company-1 check may see it.
    bem(3, 2);
    // Three faults in one allocation: no cost centre, no location, and account 1201, which has no
    // posting table.
    sql(QStringLiteral(
        "UPDATE RUKBEMCONTACONTABIL SET CODIGOCENTROCUSTO = NULL, CODIGOLOCALFISICO = NULL, CONTACTB = 1201 WHERE CODIGOBEM = 3"));
    // Removes the charge account and sets an accumulated charge of 5,000.00, five times the
    // asset's value.
    sql(QStringLiteral("UPDATE RUKCFGBEM SET CONTACTBENCARGO = NULL, ENCARGOACUMULADO = 5000 WHERE CODIGOBEM = 3"));
    sql(QStringLiteral("DELETE FROM RUKBEMDOCUMENTOFISCAL WHERE CODIGOBEM = 3"));
    using F = TnRukFactoryAuditoria;
    for (Fabrica f : {&F::AuditorValoresAlocadosCentroCusto, &F::AuditorValoresAlocadosLocalFisico, &F::AuditorSaldoAnterior,
                      &F::AuditorContasPorBem, &F::AuditorDocumentosFiscaisCompra, &F::AuditorContasContabeisEncargo}) {
        const IAuditorPtr a = f(1);
        // The description becomes the title row of a result set, so it may not be blank.
        EXPECT_FALSE(a->Descricao().isEmpty());
        const QList<IItemAuditoriaPtr> achados = a->Auditar();
        // The condition in the message keeps first() from being called on an empty list.
        EXPECT_TRUE(achados.isEmpty()) << a->Descricao().toStdString() << ": "
                                       << (achados.isEmpty() ? "" : achados.first()->Descricao().toStdString());
        // The control for the test: the same check run for company 2 must find something, which
        // shows that company 1 is silent because of the company filter and not because the faults
        // missed their mark.
        EXPECT_FALSE(f(2)->Auditar().isEmpty()) << a->Descricao().toStdString();
    }
}

TEST_F(AuditoriaTest, FindingsFollowTheAssetsOrderAndMergedAssetsAreLeftOut) {
    bem(3);
    sql(QStringLiteral("UPDATE RUKBEM SET NUMEROBEM = 0 WHERE CODIGOBEM = 3"));  // asset 3 comes first by number
    // Belongs to company 1 and gets the same two faults as assets 2 and 3, so only its situation
    // can explain its absence from the result.
    bem(4);
    sql(QStringLiteral("UPDATE RUKBEM SET SITUACAO = 3 WHERE CODIGOBEM = 4"));  // merged: never audited
    // The synthetic account gives the Alocação finding and the missing charge account below gives
    // the Configuração finding. Two per asset are needed to see whether findings are grouped by
    // asset or by kind.
    sql(QStringLiteral("UPDATE RUKBEMCONTACONTABIL SET CONTACTB = 1100 WHERE CODIGOBEM IN (2, 3, 4)"));
    sql(QStringLiteral("UPDATE RUKCFGBEM SET CONTACTBENCARGO = NULL WHERE CODIGOBEM IN (2, 3, 4)"));
    QStringList ordem;
    // Auditar returns its list by value, so the loop keeps the findings after the temporary
    // auditor is gone.
    for (const IItemAuditoriaPtr& a : TnRukFactoryAuditoria::AuditorContasPorBem(1)->Auditar())
        ordem << QStringLiteral("%1 %2").arg(a->Chaves().first().second.toString(), a->NomeCadastro());
    // Asset 3 has number 0 and precedes asset 2, and within each asset the allocation comes before
    // the configuration. Asset 1 has no fault and asset 4 is merged, so neither appears.
    EXPECT_EQ(ordem, (QStringList{QStringLiteral("3 Alocação"), QStringLiteral("3 Configuração"), QStringLiteral("2 Alocação"),
                                  QStringLiteral("2 Configuração")}));
}

}  // namespace
