// The posting engine's in-memory modules: the error list keeps key and text, and its calculated
// fields stay empty until a subclass reads the key; entries take sequences; no companion, no shares.
#include "core/Exceptions.h"
#include "dm/DMLctoCtb.h"
#include "dm/DMLctoGer.h"
#include "dm/DMListaErro.h"

#include <gtest/gtest.h>

TEST(DMListaErroBase, GuardaChaveETextoSemCalcularNada) {
    TnDMListaErro dm;
    dm.RegistrarErro(QStringLiteral("RUK20240131E0000012345"), QStringLiteral("Lançamentos com históricos contábeis inexistentes."));
    TnClientDataSet& ds = dm.nClientDataSet();
    ASSERT_EQ(ds.RecordCount(), 1);
    ds.First();
    EXPECT_EQ(ds.FieldByName(TnDMListaErro::CampoChaveOrigem()).AsString(), QStringLiteral("RUK20240131E0000012345"));
    EXPECT_TRUE(ds.FieldByName(TnDMListaErro::CampoDescrOrigem()).AsString().isEmpty());
    EXPECT_TRUE(ds.FieldByName(TnDMListaErro::CampoCodigoItem()).AsString().isEmpty());
    dm.Refresh();  // nothing to re-read: the rows stay
    EXPECT_EQ(ds.RecordCount(), 1);
}

TEST(DMLctoCtbBase, SequenciaSemCompanheiroGerencial) {
    TnDMLctoCtb dm;
    EXPECT_EQ(dm.GetDMLctoGer(), nullptr);
    EXPECT_EQ(dm.GetControleEstabProp(), nullptr);
    EXPECT_EQ(dm.InserirLcto({{QStringLiteral("VALORLCTOCTB"), 10.0}}), 1);
    EXPECT_EQ(dm.InserirLcto({{QStringLiteral("SEQ"), 5}}), 5);
    EXPECT_EQ(dm.InserirLcto({}), 6);
    EXPECT_EQ(dm.GetSeq(), 6);
    EXPECT_THROW(dm.InserirLcto({{QStringLiteral("CAMPOINEXISTENTE"), 1}}), nException);
    EXPECT_EQ(dm.nClientDataSet().RecordCount(), 3);  // the refused one left no row
    EXPECT_FALSE(dm.nClientDataSet().IsEditing());
    dm.LimparLcto();
    EXPECT_EQ(dm.nClientDataSet().RecordCount(), 0);
    EXPECT_EQ(dm.GetSeq(), 0);
}

TEST(DMLctoGerBase, ParticipacoesPorCentroDeCusto) {
    TnDMLctoGer dm;
    dm.InserirLctoGer({{QStringLiteral("SEQ"), 1}, {QStringLiteral("NATURLCTOCTB"), -1}, {QStringLiteral("VALORLCTOGER"), 2.5}});
    ASSERT_EQ(dm.nClientDataSet().RecordCount(), 1);
    dm.nClientDataSet().First();
    EXPECT_EQ(dm.nClientDataSet().FieldByName(QStringLiteral("NATURLCTOCTB")).AsInteger(), -1);
    dm.LimparLcto();
    EXPECT_FALSE(dm.PossuiRegistros());
}
