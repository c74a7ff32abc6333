// Over every registered process and register of the loaded deliverables: no caption a parameter
// screen shows and no label a register or query form shows is an alias (pCodigoEmpresa) or a column
// name (CODIGOEMPRESA), and every process screen opens on the session's company and establishment. Each screen is opened for real, offscreen, and its labels read as a person
// sees them. Result grids of reports are checked with the grids themselves.
#include "desktop/DesktopFixture.h"

#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "data/ClientDataSet.h"
#include "dm/DMClientDataSet.h"
#include "gui/EditorParametro.h"
#include "gui/Telas.h"
#include "process/DMPower.h"
#include "process/Dialogos.h"
#include "registry/Registry.h"

#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QTimer>
#include <iostream>
#include <memory>

namespace {

// An alias as the processes write them, or an upper-case identifier as the tables name columns.
// Short all-caps words (CST, CNPJ, CIAP) are acronyms a person reads.
bool pareceNomeInterno(const QString& rotulo) {
    static const QRegularExpression alias(QStringLiteral("^p[A-Z][A-Za-z0-9_]*$"));
    static const QRegularExpression coluna(QStringLiteral("^[A-Z][A-Z0-9_]{5,}$"));
    QString t = rotulo.trimmed();
    while (t.endsWith(u':') || t.endsWith(u'*'))
        t.chop(1);
    t = t.remove(u'&').trimmed();
    return alias.match(t).hasMatch() || coluna.match(t).hasMatch();
}

class RotulosTelas : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        // Questions a screen asks while opening are answered as the job runner answers them.
        Sessao::atual().setDialogs(&m_respostas);
    }
    DialogosExecutorJobs m_respostas;
};

TEST_F(RotulosTelas, NoScreenShowsAnAliasOrAColumnNameAndProcessesStartOnTheSessionsCompany) {
    QStringList ruins, semTela, modais, semEmpresa;
    int processos = 0, cadastros = 0;
    // A screen must not open a window of its own while it is built; one that does is closed and named.
    QTimer vigia;
    QString classeAtual;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (QWidget* m = QApplication::activeModalWidget()) {
            modais << QStringLiteral("%1: \"%2\"").arg(classeAtual, m->windowTitle());
            m->close();
        }
    });
    vigia.start(50);

    for (const QString& classe : nClassesRegistradas()) {
        classeAtual = classe;
        std::unique_ptr<TnDM> dm;
        try {
            dm.reset(CriarDMNovo(classe));
        } catch (const nException& e) {
            semTela << QStringLiteral("%1: %2").arg(classe, e.message());
            continue;
        }
        auto* processo = qobject_cast<TnDMPowerParam*>(dm.get());
        auto* modulo = qobject_cast<TnDMClientDataSet*>(dm.get());
        const bool cadastro = modulo && (modulo->PegarTipoObjeto() == 1 || modulo->PegarTipoObjeto() == 2) && !modulo->Definicao().sql.isEmpty();
        if (!processo && !cadastro)
            continue;
        // The captions and labels as the screens take them.
        if (processo) {
            ++processos;
            for (TnkxParamItem* item : processo->nkxPowerParam()->ItensOrdenados())
                if (!item->Oculto() && pareceNomeInterno(item->Rotulo()))
                    ruins << QStringLiteral("%1 parâmetro %2: \"%3\"").arg(classe, item->alias(), item->Rotulo());
        }
        // The real screen, offscreen: every caption label on it.
        std::unique_ptr<QWidget> tela;
        try {
            tela.reset(Telas::criarTela(dm.get(), nullptr));
        } catch (const nException& e) {
            semTela << QStringLiteral("%1: %2").arg(classe, e.message());
            continue;
        }
        dm.release();  // the screen owns the module now
        if (tela->objectName() == QLatin1String("TelaNaoDisponivel"))
            continue;
        // An opened process screen starts on the session's company and establishment, hidden items too.
        if (processo)
            for (TnkxParamItem* item : processo->nkxPowerParam()->ItensOrdenados()) {
                const char* esperado = item->selecaoMultipla ? nullptr : item->NomeiaEmpresa() ? "1" : item->NomeiaEstab() ? "1" : nullptr;
                if (esperado && item->AsString().trimmed() != QLatin1String(esperado))
                    semEmpresa << QStringLiteral("%1 %2: \"%3\"").arg(classe, item->alias(), item->AsString());
            }
        if (cadastro) {
            ++cadastros;
            TnClientDataSet& ds = modulo->nClientDataSet();
            for (int i = 0; ds.Active() && i < ds.FieldCount(); ++i) {
                const TnField& f = ds.Fields(i);
                if (f.Visible() && pareceNomeInterno(f.DisplayLabel()))
                    ruins << QStringLiteral("%1 campo %2: \"%3\"").arg(classe, f.FieldName(), f.DisplayLabel());
            }
        }
        tela->resize(1000, 700);
        tela->show();
        QApplication::processEvents();
        if (classe == QLatin1String("TnRukDPContabilizarBem") || classe == QLatin1String("TnRukDPRelacGeralBemContaContabil")
            || classe == QLatin1String("TnRukDPTransferirRukBem"))
            foto(classe, tela.get());
        for (QLabel* l : tela->findChildren<QLabel*>()) {
            // Looked-up names and situation texts show data, not captions.
            const QString nome = l->objectName();
            if (nome.startsWith(QLatin1String("resultado_")) || nome.startsWith(QLatin1String("nome")) || !l->isVisibleTo(tela.get()))
                continue;
            if (pareceNomeInterno(l->text()))
                ruins << QStringLiteral("%1 rótulo: \"%2\"").arg(classe, l->text());
        }
        tela.reset();
    }
    vigia.stop();
    EXPECT_GT(processos, 60);
    EXPECT_GT(cadastros, 40);
    ruins.removeDuplicates();
    EXPECT_TRUE(modais.isEmpty()) << modais.join(u'\n').toStdString();
    EXPECT_TRUE(semEmpresa.isEmpty()) << "sem a empresa da sessão:\n" << semEmpresa.join(u'\n').toStdString();
    EXPECT_TRUE(ruins.isEmpty()) << ruins.size() << " rótulos internos:\n" << ruins.join(u'\n').toStdString();
    if (!semTela.isEmpty())
        std::cout << "Sem tela própria:\n" << semTela.join(u'\n').toStdString() << '\n';
}

}  // namespace
