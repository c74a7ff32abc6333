/*
 * Describes the area settings, which give a company and physical location three accounts for
 * charges: fiscal, corporate and fair value. The constructor declares the key fields one by one
 * and the three accounts in a loop, as they differ only in name and texts. The menu action exists
 * only while EhOstrel() holds, although the class is registered in either case.
 */
#include "movements/nRukDMRukInfoCtbAdicOstrel.h"

#include "base/ConfiguracaoRuk.h"
#include "movements/TabelaCtbComum.h"
#include "registry/Registry.h"

TnRukDMRukInfoCtbAdicOstrel::TnRukDMRukInfoCtbAdicOstrel(QObject* owner) : TnDMClientDataSet(owner) {
    TnFormDefinicao& d = Definicao();
    d.sql = QStringLiteral(
        "Select t_t.CODIGOEMPRESA,t_t.CODIGOLOCALFISICO,t_t.CONTACTBENCFISCAL,t_t.CONTACTBENCSOCIETARIO,t_t.CONTACTBENCJUSTO "
        "from RUKINFOCTBADICOSTREL t_t ORDER BY t_t.CodigoEmpresa,t_t.CodigoLocalFisico");
    d.caption = QStringLiteral("Configurações de Área");
    // The same order as in the query; a change to one needs the other changed too.
    d.ordem = QStringLiteral("CodigoEmpresa,CodigoLocalFisico");
    d.verificaSelecao = QStringLiteral("CodigoEmpresa");
    d.podeAlterarChave = false;
    TnDefinicao& empresa = d.campo(QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOEMPRESA"));
    empresa.requerido = true;
    empresa.label = QStringLiteral("Codigo Empresa");
    TnDefinicao& local = d.campo(QStringLiteral("CODIGOLOCALFISICO"), QStringLiteral("CODIGOLOCALFISICO"));
    local.requerido = true;
    local.label = QStringLiteral("Codigo Local Físico");
    struct Conta {
        const char *campo, *label, *hint;
    };
    // Each entry becomes a required account field that takes its base definition from the CONTACTB
    // dictionary entry.
    for (const Conta& c : {Conta{"CONTACTBENCFISCAL", "Conta para Encargos Fiscais",
                                 "Informe em qual conta contábil os lançamentos contábeis de encargo Fiscal irão ser gerados"},
                           Conta{"CONTACTBENCSOCIETARIO", "Conta para Encargos Societários",
                                 "Informe em qual conta contábil os lançamentos contábeis de encargo societário irão ser gerados"},
                           Conta{"CONTACTBENCJUSTO", "Conta para Encargos Justos",
                                 "Informe em qual conta contábil os lançamentos contábeis de encargo justo irão ser gerados"}}) {
        TnDefinicao& f = d.campo(QString::fromLatin1(c.campo), QStringLiteral("CONTACTB"));
        f.requerido = true;
        // The labels and hints contain accented letters and are read as UTF-8; the column names
        // are plain ASCII, for which Latin-1 is enough.
        f.label = QString::fromUtf8(c.label);
        f.hint = QString::fromUtf8(c.hint);
        // The account is looked up within the company, by the column's own name: the first entry
        // gives "CODIGOEMPRESA;CONTACTBENCFISCAL".
        f.lookup.camposLocais = QStringLiteral("CODIGOEMPRESA;") + QString::fromLatin1(c.campo);
    }
}

void TnRukDMRukInfoCtbAdicOstrel::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    // Returning before GerarAcoes leaves the menu without the entry.
    if (!EhOstrel())
        return;
    TabelaCtb::GerarAcoes(*this, actions, handler, modulos, {"Cadastros\\Contabilização", "Configurações de Área", 100, true, true});
}

static const nClassRegistrar<TnRukDMRukInfoCtbAdicOstrel> reg("TnRukDMRukInfoCtbAdicOstrel");
