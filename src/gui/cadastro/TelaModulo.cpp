/*
 * Picks and shows the screen that fits a module, and plugs this choice into Telas and the form
 * display hook. The two constants at the end do the plugging while the program starts, so no other
 * code has to call them. From then on a screen asked of Telas goes through CriarTelaModulo, and a
 * parameter's search through pesquisarParametro.
 */
#include "gui/cadastro/TelaModulo.h"

#include "gui/cadastro/TelaCadastro.h"
#include "gui/cadastro/TelaConsulta.h"
#include "gui/grid/TelaResultado.h"
#include "gui/Telas.h"
#include "gui/cadastro/FormPesquisa.h"
#include "registry/Registry.h"

#include <QApplication>
#include <QDialog>
#include <QVBoxLayout>

void PrepararFormModulo(TnDMClientDataSet& modulo, TnFrmCadastro& form, QWidget& tela) {
    const TnFormDefinicao& def = modulo.Definicao();
    form.caption = def.caption;
    form.tipo = def.tipoForm;
    tela.setWindowTitle(def.caption);
    // The module gets its form before it opens, and AntesConfigurar runs with the dataset already
    // open. A module that was open before is used as it is, without a second Abrir.
    modulo.SetForm(&form);
    if (!modulo.Aberto())
        modulo.Abrir();
    modulo.AntesConfigurar(&form);
}

QWidget* CriarTelaModulo(TnDM* modulo, QWidget* parent) {
    if (auto* dm = qobject_cast<TnDMClientDataSet*>(modulo)) {
        switch (dm->PegarTipoObjeto()) {
        case 1: return new TnTelaCadastro(*dm, parent);
        case 2: return new TnTelaConsulta(*dm, parent);
        default: return nullptr;
        }
    }
    if (auto* p = qobject_cast<TnDMPowerParamGrid*>(modulo))
        return new TnTelaResultado(*p, parent);
    return nullptr;
}

namespace {

// A parameter's search: the lookup module's shared instance in a modal lookup form.
bool pesquisarParametro(const TnkxLookup& lookup, QString& valor, QWidget* parent) {
    auto* dm = qobject_cast<TnDMClientDataSet*>(PrepararDM(lookup.modulo, QStringLiteral("Lookup")));
    if (!dm)
        return false;
    if (!dm->Aberto())
        dm->Abrir();
    QStringList chaves = lookup.camposChave.split(u';', Qt::SkipEmptyParts);
    // Without a result field the last key field is returned: "EMPRESA;CODIGO" gives CODIGO. An
    // empty key list gives size - 1 = -1, for which value() returns an empty name.
    const QString retorno = lookup.campoResultado.isEmpty() ? chaves.value(chaves.size() - 1) : lookup.campoResultado;
    TnFormPesquisa form(*dm, {retorno}, lookup.filtro, parent, lookup.depoisCriarFiltro);
    // valor is written only after an accepted search that brought a key, so a cancelled one leaves
    // the parameter's text as it was.
    if (form.exec() != QDialog::Accepted || form.valoresChave().isEmpty())
        return false;
    valor = form.valoresChave().first().toString();
    return true;
}

// The register, query and result screens, and the searches, are this code's to give.
const bool registrado = [] {
    Telas::registrarFabrica([](TnDM* dm, QWidget* parent) { return CriarTelaModulo(dm, parent); });
    Telas::registrarPesquisa(pesquisarParametro);
    return true;
}();

// A rule's request to show a module's form: maximised as a window of its own, or modal and freed
// when it closes.
const bool exibidor = [] {
    SetExibidorForm([](TnDM& dm, ExibicaoForm modo) {
        if (modo == ExibicaoForm::Modal) {
            // The dialog lives on the stack and is the screen's parent, so the screen is destroyed
            // with it when exec() returns. The module is not deleted here.
            QDialog dlg(QApplication::activeWindow());
            auto* l = new QVBoxLayout(&dlg);
            QWidget* tela = Telas::criarTela(&dm, &dlg);
            l->addWidget(tela);
            dlg.setWindowTitle(tela->windowTitle());
            dlg.exec();
            return;
        }
        QWidget* tela = Telas::criarTela(&dm, nullptr);
        // This screen has no parent to free it, so it must delete itself on closing.
        tela->setAttribute(Qt::WA_DeleteOnClose);
        tela->showMaximized();
    });
    return true;
}();

}  // namespace
