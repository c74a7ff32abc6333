// The depreciation comparison on a small company with assets in all three views (January to March
// 2025): figures per view and their differences, the columns each comparison shows, the bands of its
// form, agreement of each view's residual with the ledger by account, and a failing listing.
#include "data/ClientDataSet.h"
#include "forms/GerentecxGrid.h"
#include "gui/FrmPowerParam.h"
#include "gui/Telas.h"
#include "gui/grid/GradeBandas.h"
#include "gui/grid/nRukFMComparativoDepreciacoes.h"
#include "reports/RazaoFixture.h"
#include "reports/nRukDPComparativoDepreciacoes.h"
#include "support/Fotos.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const PlanoRazao M100{1, 100, 10, 7};
const PlanoRazao F200{2, 200, 20, 8};

class Comparativo : public RazaoTest {
protected:
    void SetUp() override {
        RazaoTest::SetUp();
        // 1: fiscal 1000, corporate 900, fair value 1200; charges before and within the periods.
        bem(1, dia(1, 1, 2024), 1000);
        configuracao(1, 2, 1, 900);
        configuracao(1, 2, 2, 1200);
        alocacao(11, 1, M100, dia(1, 1, 2024), 1000);
        encargo(1, M100, dia(31, 12, 2024), 100, 6);
        encargo(1, M100, dia(31, 12, 2024), 50, 6, 2, 1);
        for (int m = 1; m <= 3; ++m) {
            const QDate fim = QDate(2025, m, 1).addMonths(1).addDays(-1);
            encargo(1, M100, fim, 10, 1);
            encargo(1, M100, fim, 8, 1, 2, 1);
            encargo(1, M100, fim, 12, 1, 2, 2);
        }
        // A charge after the periods is not counted.
        encargo(1, M100, dia(30, 4), 10, 1);
        // 2: at the Filial; its fair value is 0.
        bem(2, dia(1, 1), 500);
        configuracao(2, 2, 1, 400);
        configuracao(2, 2, 2, 0);
        alocacao(21, 2, F200, dia(1, 1), 500);
        encargo(2, F200, dia(31, 1), 6, 1);
        encargo(2, F200, dia(31, 1), 4, 1, 2, 1);
        encargo(2, F200, dia(31, 1), 5, 1, 2, 2);
    }

    std::unique_ptr<TnRukDPComparativoDepreciacoes> rodar(int forma, const QList<QPair<QString, QString>>& extras = {}) {
        auto p = std::make_unique<TnRukDPComparativoDepreciacoes>();
        p->Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1"));
        p->Param(QStringLiteral("pPeriodoInicial")).SetAsString(QStringLiteral("01/2025"));
        p->Param(QStringLiteral("pPeriodoFinal")).SetAsString(QStringLiteral("03/2025"));
        p->Param(QStringLiteral("pFormaDepreciacao")).SetAsInteger(forma);
        for (const auto& [alias, valor] : extras)
            p->Param(alias).SetAsString(valor);
        EXPECT_TRUE(p->Processar()) << p->TextoMensagens().toStdString();
        return p;
    }

    // "asset estab account | fiscal v d r | corporate v d r | fair v d r | differences" per row.
    static QStringList linhas(TnClientDataSet& r) {
        QStringList out;
        const auto v = [&](const char* c) { return QString::number(r.FieldByName(QString::fromLatin1(c)).AsFloat(), 'f', 2); };
        for (r.First(); !r.Eof(); r.Next())
            out << QStringLiteral("%1 %2 %3 | %4 %5 %6 | %7 %8 %9 | %10 %11 %12 | %13 %14 %15")
                       .arg(qint64(r.FieldByName(QStringLiteral("CodigoBem")).AsFloat()))
                       .arg(qint64(r.FieldByName(QStringLiteral("CodigoEstab")).AsFloat()))
                       .arg(qint64(r.FieldByName(QStringLiteral("ContaCtb")).AsFloat()))
                       .arg(v("FiscalValor"), v("FiscalDepreciacao"), v("FiscalResidual"), v("SocietarioValor"), v("SocietarioDepreciacao"),
                            v("SocietarioResidual"))
                       .arg(v("JustoValor"), v("JustoDepreciacao"), v("JustoResidual"), v("DifResidualFiscalSocietario"),
                            v("DifResidualFiscalJusto"), v("DifResidualSocietarioJusto"));
        return out;
    }
};

TEST_F(Comparativo, EachViewsValueChargesAndResidualSideBySideWithTheirDifferences) {
    auto p = rodar(0);
    TnClientDataSet& r = p->nClientDataSetResultado();
    EXPECT_EQ(linhas(r),
              (QStringList{
                  QStringLiteral("1 1 100 | 1000.00 130.00 870.00 | 900.00 74.00 826.00 | 1200.00 36.00 1164.00 | 44.00 -294.00 -338.00"),
                  // A fair value of 0 leaves a negative residual.
                  QStringLiteral("2 2 200 | 500.00 6.00 494.00 | 400.00 4.00 396.00 | 0.00 5.00 -5.00 | 98.00 499.00 401.00"),
              }));
    ASSERT_TRUE(r.Locate(QStringLiteral("CodigoBem"), 1));
    EXPECT_EQ(r.FieldByName(QStringLiteral("Descricao")).AsString(), QStringLiteral("Bem 1"));
    EXPECT_EQ(r.FieldByName(QStringLiteral("PeriodoInicial")).AsDate(), dia(1, 1));
    EXPECT_EQ(r.FieldByName(QStringLiteral("PeriodoFinal")).AsDate(), dia(31, 3));
    EXPECT_EQ(r.FieldByName(QStringLiteral("DataAquisicao")).AsDate(), dia(1, 1, 2024));
    EXPECT_EQ(r.FieldByName(QStringLiteral("FiscalValor")).DisplayText(), QStringLiteral("1.000,00"));
    EXPECT_EQ(r.FieldByName(QStringLiteral("DifResidualFiscalJusto")).DisplayText(), QStringLiteral("-294,00"));
    EXPECT_EQ(r.FieldByName(QStringLiteral("JustoResidual")).DisplayLabel(), QStringLiteral("Residual"));
    EXPECT_EQ(p->Gerente().TextoSoma(p->Gerente().Soma(QStringLiteral("FiscalResidual"))), QStringLiteral("1.364,00"));
}

TEST_F(Comparativo, SelectionsOfEstablishmentAccountAndAssetNumberRestrictTheRows) {
    struct Caso {
        const char* alias;
        const char* valor;
        qint64 bem;
    };
    for (const Caso& c : {Caso{"pCodigoEstab", "2", 2}, Caso{"pContaContabil", "100", 1}, Caso{"pNumeroBem", "2", 2}}) {
        auto p = rodar(0, {{QString::fromLatin1(c.alias), QString::fromLatin1(c.valor)}});
        TnClientDataSet& r = p->nClientDataSetResultado();
        ASSERT_EQ(r.RecordCount(), 1) << c.alias;
        r.First();
        EXPECT_EQ(qint64(r.FieldByName(QStringLiteral("CodigoBem")).AsFloat()), c.bem) << c.alias;
    }
}

struct CasoVisao {
    int forma;
    QStringList visiveis;
};
void PrintTo(const CasoVisao& c, std::ostream* os) { *os << c.forma; }

class ComparativoColunas : public Comparativo, public ::testing::WithParamInterface<CasoVisao> {};

TEST_P(ComparativoColunas, TheChosenComparisonShowsItsColumnsAndTheirBands) {
    const CasoVisao& c = GetParam();
    auto p = rodar(c.forma);
    TnClientDataSet& r = p->nClientDataSetResultado();
    QStringList valores;
    for (const QString& campo : p->Gerente().colunas())
        if (r.FieldByName(campo).DataType() == TnFieldType::Currency)
            valores << campo;
    EXPECT_EQ(valores, c.visiveis);
    // The identification columns always show, in the unnamed first band.
    for (const char* id : {"CodigoEstab", "CodigoBem", "Descricao", "NumeroBem", "ContaCtb"}) {
        EXPECT_TRUE(p->Gerente().colunas().contains(QString::fromLatin1(id))) << id;
        EXPECT_EQ(p->Gerente().BandaDoCampo(QString::fromLatin1(id)), QStringLiteral("Vazio"));
    }
    // Every row's figures are there whatever the view shows.
    r.First();
    EXPECT_EQ(r.FieldByName(QStringLiteral("DifResidualSocietarioJusto")).AsFloat(), -338.0);
}

const QStringList kFiscal{QStringLiteral("FiscalValor"), QStringLiteral("FiscalDepreciacao"), QStringLiteral("FiscalResidual")};
const QStringList kSocietario{QStringLiteral("SocietarioValor"), QStringLiteral("SocietarioDepreciacao"), QStringLiteral("SocietarioResidual")};
const QStringList kJusto{QStringLiteral("JustoValor"), QStringLiteral("JustoDepreciacao"), QStringLiteral("JustoResidual")};
const QString kDifFS = QStringLiteral("DifResidualFiscalSocietario");
const QString kDifFJ = QStringLiteral("DifResidualFiscalJusto");
const QString kDifSJ = QStringLiteral("DifResidualSocietarioJusto");

INSTANTIATE_TEST_SUITE_P(Formas, ComparativoColunas,
                         ::testing::Values(CasoVisao{0, kFiscal + kSocietario + kJusto + QStringList{kDifFS, kDifFJ, kDifSJ}},
                                           CasoVisao{1, kFiscal}, CasoVisao{2, kSocietario}, CasoVisao{3, kJusto},
                                           CasoVisao{4,
                                                     {QStringLiteral("FiscalResidual"), QStringLiteral("SocietarioResidual"),
                                                      QStringLiteral("JustoResidual"), kDifFS, kDifFJ, kDifSJ}},
                                           CasoVisao{5, kFiscal + kSocietario + QStringList{kDifFS}},
                                           CasoVisao{6, kFiscal + kJusto + QStringList{kDifFJ}},
                                           CasoVisao{7, kSocietario + kJusto + QStringList{kDifSJ}}));

// Each view's residual by establishment and account is the ledger's closing balance, value less
// charges, for the same range.
TEST_F(Comparativo, EachViewsResidualByAccountIsTheLedgersClosingBalance) {
    auto p = rodar(0);
    TnClientDataSet& r = p->nClientDataSetResultado();
    const char* residuais[] = {"FiscalResidual", "SocietarioResidual", "JustoResidual"};
    for (int visao = 0; visao < 3; ++visao) {
        QHash<QString, double> comparativo;
        for (r.First(); !r.Eof(); r.Next())
            comparativo[QStringLiteral("%1/%2")
                            .arg(qint64(r.FieldByName(QStringLiteral("CodigoEstab")).AsFloat()))
                            .arg(qint64(r.FieldByName(QStringLiteral("ContaCtb")).AsFloat()))] +=
                r.FieldByName(QString::fromLatin1(residuais[visao])).AsFloat();
        auto razao = this->razao("TnRukDPRazaoContaCtb", dia(1, 1), dia(31, 3), {{QStringLiteral("pTipoEncargo"), QString::number(visao)}});
        ASSERT_TRUE(razao.ok) << razao.dp->TextoMensagens().toStdString();
        QHash<QString, double> livro;
        TnClientDataSet& l = razao.dp->cdsRazao();
        for (l.First(); !l.Eof(); l.Next())
            if (l.FieldByName(QStringLiteral("TipoRegistro")).AsInteger() == 2 && l.FieldByName(QStringLiteral("Operacao")).AsInteger() == 13)
                livro[QStringLiteral("%1/%2")
                          .arg(l.FieldByName(QStringLiteral("CodigoEstab")).AsInteger())
                          .arg(qint64(l.FieldByName(QStringLiteral("CodigoLocal")).AsFloat()))] +=
                    (l.FieldByName(QStringLiteral("Origem")).AsInteger() == 0 ? 1 : -1) * l.FieldByName(QStringLiteral("Valor")).AsFloat();
        EXPECT_EQ(comparativo, livro) << "visão " << visao;
    }
}

TEST_F(Comparativo, ASecondRunWithAnotherViewKeepsTheStructureAndAnEmptyListingLeavesAnEmptyBandedGrid) {
    TnRukDPComparativoDepreciacoes p;
    p.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1"));
    p.Param(QStringLiteral("pPeriodoInicial")).SetAsString(QStringLiteral("01/2025"));
    p.Param(QStringLiteral("pPeriodoFinal")).SetAsString(QStringLiteral("03/2025"));
    ASSERT_TRUE(p.Processar());
    TnField* antes = &p.nClientDataSetResultado().FieldByName(QStringLiteral("FiscalValor"));
    p.Param(QStringLiteral("pFormaDepreciacao")).SetAsString(QStringLiteral("4"));
    p.Param(QStringLiteral("pNumeroBem")).SetAsString(QStringLiteral("99"));
    ASSERT_TRUE(p.Processar());
    EXPECT_EQ(&p.nClientDataSetResultado().FieldByName(QStringLiteral("FiscalValor")), antes);
    EXPECT_FALSE(antes->Visible());
    EXPECT_TRUE(p.nClientDataSetResultado().IsEmpty());
    EXPECT_EQ(p.Gerente().bandas().size(), 7u);
    EXPECT_EQ(p.Gerente().BandaDoCampo(QStringLiteral("JustoResidual")), QStringLiteral("ValorJusto"));
}

// A failing listing is reported as the run's error line, not raised; the rows stay as they were left.
TEST_F(Comparativo, AFailingListingEndsInTheMessageLineWithoutRaising) {
    sql(QStringLiteral("DROP TABLE RUKENCCONTACONTABIL"));
    TnRukDPComparativoDepreciacoes p;
    p.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1"));
    p.Param(QStringLiteral("pPeriodoInicial")).SetAsString(QStringLiteral("01/2025"));
    p.Param(QStringLiteral("pPeriodoFinal")).SetAsString(QStringLiteral("03/2025"));
    EXPECT_FALSE(p.Processar());
    EXPECT_TRUE(p.TextoMensagens().contains(QStringLiteral("Encontrado problema ao executar a consulta: "))) << p.TextoMensagens().toStdString();
    EXPECT_TRUE(p.nClientDataSetResultado().IsEmpty());
}

// The form: the bands over the columns of the chosen comparison, rebuilt after each run, and the
// person's column changes not kept.
TEST_F(Comparativo, TheFormRebuildsItsBandsForTheColumnsEachRunShows) {
    QTemporaryDir pasta;
    TnGerentecxGrid::SetPastaConfiguracao(pasta.path());
    // The screen owns its process.
    auto* p = new TnRukDPComparativoDepreciacoes;
    p->Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1"));
    p->Param(QStringLiteral("pPeriodoInicial")).SetAsString(QStringLiteral("01/2025"));
    p->Param(QStringLiteral("pPeriodoFinal")).SetAsString(QStringLiteral("03/2025"));
    std::unique_ptr<QWidget> tela(Telas::criarTela(p, nullptr));
    auto* form = qobject_cast<TnRukFMComparativoDepreciacoes*>(tela.get());
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->gerente()->gravarCfgGrid());
    EXPECT_EQ(form->ActReconfigurarBandas()->text(), QStringLiteral("Reconfigurar Bandas"));
    ASSERT_TRUE(p->nkxPowerParam()->TemAction(QStringLiteral("ActReconfigurarBandas")));
    tela->resize(1400, 600);
    tela->show();
    ASSERT_TRUE(form->telaParametros()->executar()) << p->TextoMensagens().toStdString();
    QApplication::processEvents();
    TnGradeBandas* grade = form->grade();
    ASSERT_NE(grade, nullptr);
    for (const auto& [banda, caption] :
         {std::pair{"Fiscal", "Fiscal"}, std::pair{"Societaria", "Societária"}, std::pair{"ValorJusto", "Valor Justo"},
          std::pair{"FiscalSocietario", "Fiscal/Societário"}, std::pair{"FiscalValorJusto", "Fiscal/Valor Justo"},
          std::pair{"SocietarioValorJusto", "Societário/Valor Justo"}}) {
        EXPECT_EQ(grade->captionBanda(QString::fromLatin1(banda)), QString::fromUtf8(caption));
        EXPECT_FALSE(grade->retangulosBanda(QString::fromLatin1(banda)).isEmpty()) << banda;
    }
    EXPECT_EQ(grade->textoRodape(QStringLiteral("JustoResidual")), QStringLiteral("1.159,00"));
    // The footer's bold sums are wider than the rows beneath them: each cell holds its whole text.
    QFont negrito = grade->rodape()->font();
    negrito.setBold(true);
    EXPECT_EQ(grade->textoRodape(QStringLiteral("FiscalResidual")), QStringLiteral("1.364,00"));
    for (const QString& campo : grade->gerente().camposSoma()) {
        if (grade->colunaDoCampo(campo) < 0)
            continue;
        EXPECT_GE(grade->retanguloColuna(campo).width() - 6, QFontMetrics(negrito).horizontalAdvance(grade->textoRodape(campo)))
            << campo.toStdString();
    }
    SalvarFoto(*tela, QDir(pasta.path()), QStringLiteral("comparativo-todas"), {1400, 600});

    // "Comparativo Residual": only the residuals and their differences, each under its band.
    p->Param(QStringLiteral("pFormaDepreciacao")).SetAsString(QStringLiteral("4"));
    ASSERT_TRUE(p->Processar());
    QApplication::processEvents();
    EXPECT_EQ(grade->colunaDoCampo(QStringLiteral("FiscalValor")), -1);
    EXPECT_NE(grade->colunaDoCampo(QStringLiteral("FiscalResidual")), -1);
    EXPECT_NE(grade->colunaDoCampo(QStringLiteral("DifResidualSocietarioJusto")), -1);
    EXPECT_EQ(grade->retanguloColuna(QStringLiteral("FiscalResidual")).left(), grade->retangulosBanda(QStringLiteral("Fiscal")).value(0).left());
    SalvarFoto(*tela, QDir(pasta.path()), QStringLiteral("comparativo-residual"), {1400, 600});

    // A column the person hides is back on the next opening.
    form->gerente()->SetColunaOculta(QStringLiteral("Descricao"), true);
    tela.reset();
    std::unique_ptr<QWidget> segunda(Telas::criarTela(new TnRukDPComparativoDepreciacoes, nullptr));
    auto* form2 = qobject_cast<TnRukFMComparativoDepreciacoes*>(segunda.get());
    ASSERT_NE(form2, nullptr);
    EXPECT_FALSE(form2->gerente()->ColunaOculta(QStringLiteral("Descricao")));
    segunda.reset();
    TnGerentecxGrid::SetPastaConfiguracao({});
}

}  // namespace
