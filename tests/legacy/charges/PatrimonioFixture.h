/*
 * Logs in a user who may run the charge processes and gives the tests helpers that put rows in
 * place with plain SQL. Those helpers pass by the registers and their checks, so a test can set up
 * states that a register would refuse. SetUp builds on the session of EmpresaSessaoTest, makes the
 * user current, grants the rights and then writes the configuration of company 1. ControleEstab is
 * shared between tests, so it is refreshed at set-up, after each configuration change and at
 * tear-down, to keep it from answering with old rows.
 */
#pragma once
// The older model's registers and computations on a fresh database: company 1 with its
// configuration, a user without rights, and helpers that store objects, item rows and percentages.
#include "support/EmpresaSessaoFixture.h"

#include "db/Connection.h"
#include "session/Usuarios.h"
#include "suite/ControleEstab.h"

#include <QDate>

class PatrimonioTest : public EmpresaSessaoTest {
protected:
    void SetUp() override {
        EmpresaSessaoTest::SetUp();
        ControleEstab().Refresh();
        // Code 7 is what the write-off tests expect to find in the rows' user stamp.
        usuario = Usuarios::criar(db(), 7, QStringLiteral("MARIA DA SILVA"), QStringLiteral("segredo"));
        Sessao::atual().setUsuario(usuario);
        // She may run the charge processes (a writing process needs its right); her posting window is the tests'.
        for (const char* classe :
             {"TnRukDPApuracaoEncargos", "TnRukDPApurarEncObjRuk", "TnRukDPEncerrarPeriodoExercSocial", "TnRukDPApurarEncObjCCusto",
              "TnRukDPAumentarPeriodoExercSocial", "TnRukDPLimparApuracaoEncargos", "TnRukDPApurarEncargos", "TnRukDPApurarEncObjLFisico"})
            Direitos::conceder(db(), usuario.codigo, QStringLiteral("act") + QString::fromLatin1(classe));
        // Without window dates both limits are stored as null; a test that needs a window calls
        // configuracao again.
        configuracao(1, 1);
    }
    void TearDown() override {
        // Undoes its own part before the base class, the reverse of SetUp.
        ControleEstab().Refresh();
        EmpresaSessaoTest::TearDown();
    }
    // The company's configuration row, with its users' posting window when given.
    void configuracao(int empresa, int controleEncargo, const QDate& janelaIni = {}, const QDate& janelaFim = {}) {
        const SqlParams p{{QStringLiteral("pE"), empresa},
                          {QStringLiteral("pC"), QString::number(controleEncargo)},
                          {QStringLiteral("pJI"), data(janelaIni)},
                          {QStringLiteral("pJF"), data(janelaFim)}};
        // Deleting first lets a test call this repeatedly for one company without a duplicate row.
        // The insert names six columns, so anything else the old row held is lost. The fiscal year
        // is fixed to 2024.
        db().ExecutarSQLDireto(QStringLiteral("DELETE FROM CFGEMPRESARUK WHERE CODIGOEMPRESA = :pE"), p);
        db().ExecutarSQLDireto(QStringLiteral("INSERT INTO CFGEMPRESARUK (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, CONTROLEENCARGO, "
                                              "DATAINICIALLCTOUSU, DATAFINALLCTOUSU) VALUES (:pE, '2024-01-01', '2024-12-31', :pC, :pJI, :pJF)"),
                               p);
        ControleEstab().Refresh();
    }
    void objeto(int empresa, qint64 codigo, const QDate& dataLcto = QDate(2024, 1, 10)) {
        db().ExecutarSQLDireto(QStringLiteral("INSERT INTO PATRIMONIOOBJ (CODIGOEMPRESA, CODIGOPATRIMONIOOBJ, TIPOPATRIMONIO, DATALCTORUK, "
                                              "QUANTIDADE, VALORPATRIMONIO, DESCRPATRIMONIO) VALUES (:pE, :pO, 1, :pD, 1, 1000, :pDesc)"),
                               {{QStringLiteral("pE"), empresa},
                                {QStringLiteral("pO"), QVariant::fromValue<qlonglong>(codigo)},
                                {QStringLiteral("pD"), dataLcto},
                                {QStringLiteral("pDesc"), QStringLiteral("Objeto %1").arg(codigo)}});
    }
    // An item row of its own object (same code).
    void item(int empresa, qint64 codigo, const QDate& dataLcto = QDate(2024, 1, 10)) {
        // The object is stored before the item that refers to it. One code serves as object, item
        // and item number: item(1, 10) gives item 10, number 10, addition 0, of "Objeto 10".
        objeto(empresa, codigo, dataLcto);
        db().ExecutarSQLDireto(
            QStringLiteral("INSERT INTO PATRIMONIOOBJCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CODIGOPATRIMONIOOBJ, "
                           "CODIGOESTAB, CONTACTB, NUMEROITEM, NUMEROADICAO, DATALCTORUK, QUANTIDADE, VALORPATRIMONIO, "
                           "PERCENTENCARGO, VALORENCARGOACUM) VALUES (:pE, :pI, :pI, 1, 1101, :pI, 0, :pD, 1, 1000, 10, 0)"),
            {{QStringLiteral("pE"), empresa}, {QStringLiteral("pI"), QVariant::fromValue<qlonglong>(codigo)}, {QStringLiteral("pD"), dataLcto}});
    }
    void percentual(int empresa, qint64 item, const QDate& ini, const QDate& fim, double perc) {
        // Neither the computed months nor the item's registration date are looked at, so a row can
        // be placed in a month that is already computed.
        db().ExecutarSQLDireto(QStringLiteral("INSERT INTO PATRIMONIOOBJPERC (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, DATAINICIAL, DATAFINAL, "
                                              "PERCENTUAL) VALUES (:pE, :pI, :pA, :pB, :pP)"),
                               {{QStringLiteral("pE"), empresa},
                                {QStringLiteral("pI"), QVariant::fromValue<qlonglong>(item)},
                                {QStringLiteral("pA"), ini},
                                {QStringLiteral("pB"), fim},
                                {QStringLiteral("pP"), perc}});
    }
    // An invalid date becomes a null that still carries the date type, so the parameter is bound
    // as a date without a value.
    static QVariant data(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)); }

    Usuario usuario;
};
