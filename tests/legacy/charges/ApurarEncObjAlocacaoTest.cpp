// The charges by cost centre and by location: the allocations in force on every day the account
// computation charged, merged into periods, and the account charge shared out among them to the
// cent. Every case runs for both variants.
#include "legacy/charges/ApuracaoFixture.h"
#include "legacy/charges/nRukDPApurarEncObjCCusto.h"
#include "legacy/charges/nRukDPApurarEncObjLFisico.h"

#include "support/Snapshot.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct Variante {
    const char* nome;
    const char* classe;
    const char* alocacoes;  // allocation table
    const char* encargos;  // suffix of the charge table
    const char* colunaInicio;
};

const Variante kVariantes[] = {
    {"CentroCusto", "TnRukDPApurarEncObjCCusto", "PATRIMONIOOBJCCUSTO", "CCUSTO", "INICIOUTILCENTROCUSTO"},
    {"LocalFisico", "TnRukDPApurarEncObjLFisico", "PATRIMONIOOBJLFISICO", "LFISICO", "INICIOUTILLOCALFISICO"},
};

const QDate kMarco(2024, 3, 1);
const QDate kFimMarco(2024, 3, 31);
QDate d(int dia) { return QDate(2024, 3, dia); }

class ApurarEncObjAlocacao : public ApuracaoTest, public ::testing::WithParamInterface<Variante> {
protected:
    QString tabela() const { return QString::fromLatin1(GetParam().alocacoes); }
    QString tipo() const { return QString::fromLatin1(GetParam().encargos); }
    bool cc() const { return QLatin1String(GetParam().encargos) == QLatin1String("CCUSTO"); }
    void aloc(qint64 item, qint64 codigo, const QDate& data, double valor) { alocacao(tabela(), 1, item, codigo, data, valor); }
    // The month by account, then by this variant, stored, as the run does it.
    void mes(const QDate& m = kMarco) { apurarMes(1, m, cc(), !cc()); }
    std::unique_ptr<TnDMPowerParam> variante() {
        return std::unique_ptr<TnDMPowerParam>(qobject_cast<TnDMPowerParam*>(CriarDMNovo(QString::fromLatin1(GetParam().classe))));
    }
    // The variant for item 20's month of 1,000 at 10 % a year, as the run hands it over.
    std::unique_ptr<TnDMPowerParam> varianteMes(bool gravar) {
        auto p = variante();
        p->Param(QStringLiteral("pCodigoEmpresa")).SetAsInteger(1);
        p->Param(QStringLiteral("pDataInicial")).SetAsString(texto(kMarco));
        p->Param(QStringLiteral("pDataFinal")).SetAsString(texto(kFimMarco));
        p->Param(QStringLiteral("pIndividual")).SetAsString(QStringLiteral("0"));
        p->Param(QStringLiteral("pGravarEncargo")).SetAsString(gravar ? QStringLiteral("1") : QStringLiteral("0"));
        p->Param(QStringLiteral("pCodigoPatrimonioObjCtb")).SetAsInteger(20);
        p->Param(QStringLiteral("pContaCtb")).SetAsInteger(1101);
        p->Param(QStringLiteral("pValorPatrimonio")).SetAsInteger(1000);
        p->Param(QStringLiteral("pPercentEncargo")).SetAsInteger(10);
        p->Param(QStringLiteral("pLimiteEncargo")).SetAsInteger(100);
        p->Param(QStringLiteral("pDataAquisicao")).SetAsString(QStringLiteral("20/01/2020"));
        return p;
    }
    // 1,000 at 10 % a year: 8.33 a whole month on the account.
    Item umMil(qint64 codigo = 20, QDate aquisicao = QDate(2020, 1, 20)) {
        Item i;
        i.codigo = codigo;
        i.valor = 1000;
        i.taxa = 10;
        i.aquisicao = aquisicao;
        return i;
    }
};

TEST_P(ApurarEncObjAlocacao, TwoHalvesForTheWholeMonthAddUpToTheAccountCharge) {
    itemRow(umMil());
    aloc(20, 101, QDate(2020, 1, 20), 500);
    aloc(20, 102, QDate(2020, 1, 20), 500);
    mes();
    EXPECT_EQ(centavos(QStringLiteral("CTB"), 20, kMarco), 833);
    // 4.165 each: one of them gives up the cent that rounding both would add.
    const std::vector<Linha> l = encargos(tipo(), 20);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(centavos(tipo(), 20, kMarco), 833);
    EXPECT_EQ(std::min(l[0].encargo, l[1].encargo), 4.16);
    for (const Linha& x : l)
        EXPECT_TRUE(x.inicial == kMarco && x.final_ == kFimMarco && x.conta == 1101);
}

TEST_P(ApurarEncObjAlocacao, AnAllocationDatedInTheMonthTakesOverFromTheOneBefore) {
    itemRow(umMil());
    aloc(20, 101, QDate(2020, 1, 20), 1000);
    aloc(20, 102, d(10), 600);
    aloc(20, 103, d(10), 400);
    mes();
    // 8.33 × 9/31 to the old one, 8.33 × 22/31 split 60/40.
    EXPECT_EQ(encargos(tipo(), 20),
              (std::vector<Linha>{{101, kMarco, d(9), 1101, 2.42}, {102, d(10), kFimMarco, 1101, 3.55}, {103, d(10), kFimMarco, 1101, 2.36}}));
    EXPECT_EQ(centavos(tipo(), 20, kMarco), 833);
}

TEST_P(ApurarEncObjAlocacao, DayRowsStartOnTheAcquisitionOrOnTheCompanysStartOfUse) {
    itemRow(umMil(20, d(15)));
    aloc(20, 101, d(15), 1000);
    itemRow(umMil(21));
    aloc(21, 101, QDate(2020, 1, 20), 1000);
    db().ExecutarSQLDireto(
        QStringLiteral("UPDATE CFGEMPRESARUK SET %1 = :pD WHERE CODIGOEMPRESA = 1").arg(QLatin1String(GetParam().colunaInicio)),
        {{QStringLiteral("pD"), d(16)}});
    ControleEstab().Refresh();
    mes();
    // Acquired on the 15th, but the company starts on the 16th: the later one.
    EXPECT_EQ(encargos(tipo(), 20), (std::vector<Linha>{{101, d(16), kFimMarco, 1101, 4.30}}));
    EXPECT_EQ(encargos(QStringLiteral("CTB"), 20), (std::vector<Linha>{{0, d(15), kFimMarco, 1101, 4.57}}));
    // 8.33 × 16/31 of the whole month.
    EXPECT_EQ(encargos(tipo(), 21), (std::vector<Linha>{{101, d(16), kFimMarco, 1101, 4.30}}));
}

TEST_P(ApurarEncObjAlocacao, APercentageDayTakesItsMonthlyPercentageOtherDaysTheMonthlyRate) {
    itemRow(umMil());
    aloc(20, 101, QDate(2020, 1, 20), 1000);
    percentual(1, 20, d(1), d(10), 12);
    apurarMes(1, kMarco);  // the account charges only
    auto p = varianteMes(false);
    p->Executar();
    TnClientDataSet& ds = *p->DataSetAs<TnClientDataSet>(QStringLiteral("cdsEncargo"));
    ASSERT_EQ(ds.RecordCount(), 2);
    ds.First();
    EXPECT_DOUBLE_EQ(ds.FieldByName(QStringLiteral("Percentual")).AsFloat(), 1.0);
    EXPECT_TRUE(ds.FieldByName(QStringLiteral("TaxaMensal")).IsNull());
    ds.Next();
    EXPECT_TRUE(ds.FieldByName(QStringLiteral("Percentual")).IsNull());
    EXPECT_DOUBLE_EQ(ds.FieldByName(QStringLiteral("TaxaMensal")).AsFloat(), 0.833333);
    EXPECT_EQ(contar(QStringLiteral("PATRIMONIOENC") + tipo()), 0);  // computed only
}

TEST_P(ApurarEncObjAlocacao, SharesFollowTheAccountChargeWhereChargingEachAllocationWouldNot) {
    // A percentage period split by an allocation change: the account charges the month's 1 % once.
    itemRow(umMil(20));
    aloc(20, 101, QDate(2020, 1, 20), 1000);
    aloc(20, 102, d(10), 1000);
    percentual(1, 20, QDate(2024, 1, 1), QDate(2024, 12, 31), 12);
    // Nearly depreciated: the account charges only what is left of the value (5.00), three ways.
    Item quase = umMil(21);
    quase.acumulado = 995;
    itemRow(quase);
    for (int cc : {101, 102, 103})
        aloc(21, cc, QDate(2020, 1, 20), 1000.0 / 3);
    mes();
    EXPECT_EQ(encargos(QStringLiteral("CTB"), 20), (std::vector<Linha>{{0, kMarco, kFimMarco, 1101, 10.0}}));
    EXPECT_EQ(encargos(tipo(), 20), (std::vector<Linha>{{101, kMarco, d(9), 1101, 2.90}, {102, d(10), kFimMarco, 1101, 7.10}}));
    EXPECT_EQ(encargos(QStringLiteral("CTB"), 21), (std::vector<Linha>{{0, kMarco, kFimMarco, 1101, 5.0}}));
    std::vector<double> tercos;
    for (const Linha& l : encargos(tipo(), 21))
        tercos.push_back(l.encargo);
    std::sort(tercos.begin(), tercos.end());
    EXPECT_EQ(tercos, (std::vector<double>{1.66, 1.67, 1.67}));
}

TEST_P(ApurarEncObjAlocacao, AccountPeriodsSplitTheAllocationPeriods) {
    // A write-off on the 10th changes the account's value; the allocation stays the same all month.
    Item i = umMil();
    i.quantidade = 2;
    itemRow(i);
    aloc(20, 101, QDate(2020, 1, 20), 1000);
    baixa(1, 20, 1, d(10), 500, 1, 1);
    mes();
    const std::vector<Linha> ctb = encargos(QStringLiteral("CTB"), 20);
    ASSERT_EQ(ctb.size(), 2u);
    EXPECT_EQ(encargos(tipo(), 20),
              (std::vector<Linha>{{101, kMarco, d(10), 1101, ctb[0].encargo}, {101, d(11), kFimMarco, 1101, ctb[1].encargo}}));
}

TEST_P(ApurarEncObjAlocacao, StoringReplacesTheMonthAndDropsLaterMonths) {
    itemRow(umMil());
    aloc(20, 101, QDate(2020, 1, 20), 1000);
    mes(kMarco);
    mes(QDate(2024, 4, 1));
    ASSERT_EQ(encargos(tipo(), 20).size(), 2u);
    db().ExecutarSQLDireto(QStringLiteral("UPDATE %1 SET VALORPATRIMONIO = 400").arg(tabela()));
    aloc(20, 102, QDate(2020, 1, 20), 600);
    mes(kMarco);
    EXPECT_EQ(encargos(tipo(), 20), (std::vector<Linha>{{101, kMarco, kFimMarco, 1101, 3.33}, {102, kMarco, kFimMarco, 1101, 5.0}}));
}

TEST_P(ApurarEncObjAlocacao, WithoutAccountChargesNothingIsBuiltDeletedOrWritten) {
    itemRow(umMil());
    aloc(20, 101, QDate(2020, 1, 20), 1000);
    // A row of an earlier computation of the month stays: there is nothing to replace it with.
    const QString sql = QStringLiteral(
                            "INSERT INTO PATRIMONIOENC%1 (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, %2, DATAINICIAL, DATAFINAL, CONTACTB, "
                            "VALORENCARGO) VALUES (1, 20, 101, :pI, :pF, 1101, 8.33)")
                            .arg(tipo(), cc() ? QStringLiteral("CODIGOCENTROCUSTO") : QStringLiteral("CODIGOLOCALFISICO"));
    db().ExecutarSQLDireto(sql, {{QStringLiteral("pI"), kMarco}, {QStringLiteral("pF"), kFimMarco}});
    const Snapshot antes = Snapshot::tomar(db());
    auto p = varianteMes(true);
    p->Executar();
    EXPECT_EQ(p->DataSetAs<TnClientDataSet>(QStringLiteral("cdsEncargo"))->RecordCount(), 0);
    EXPECT_TRUE(semMudanca(antes, Snapshot::tomar(db())));
}

TEST_P(ApurarEncObjAlocacao, AFailedInsertSaysWhatItWasInserting) {
    itemRow(umMil());
    aloc(20, 101, QDate(2020, 1, 20), 1000);
    apurarMes(1, kMarco);
    auto p = varianteMes(true);
    // The deletion is the first write, the insert the second.
    db().StartTransaction();
    db().armarFalhaNaEscrita(2);
    QString mensagem;
    try {
        p->Executar();
    } catch (const EDatabaseError& e) {
        mensagem = e.message();
    }
    db().RollBack();
    db().desarmarFalha();
    EXPECT_TRUE(mensagem.contains(QStringLiteral("insert into PATRIMONIOENC") + tipo())) << mensagem.toStdString();
    EXPECT_TRUE(mensagem.contains(QStringLiteral("PVALORENCARGO=8.33"))) << mensagem.toStdString();
}

INSTANTIATE_TEST_SUITE_P(, ApurarEncObjAlocacao, ::testing::ValuesIn(kVariantes),
                         [](const ::testing::TestParamInfo<Variante>& i) { return std::string(i.param.nome); });

}  // namespace
