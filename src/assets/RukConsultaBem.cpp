/*
 * Runs a query on one asset and shows the result in a modal form. AbrirConsultaBem obtains the
 * query by class name, ensures it has a form, sets the asset and executes it. The form is kept in
 * m_form, a weak pointer filled by DepoisConfigurar; once the form is destroyed it reads as null
 * and a new one can be created.
 */
#include "assets/RukConsultaBem.h"

#include "base/RukAcoes.h"
#include "core/Exceptions.h"
#include "forms/FrmResultado.h"
#include "registry/Registry.h"

TnRukDPConsultaBem::TnRukDPConsultaBem(const QString& caption, int indiceAcao, QObject* owner)
    : TnDMPowerParam(owner), m_indiceAcao(indiceAcao) {
    nkxPowerParam()->caption = caption;
    nkxPowerParam()->Add(QStringLiteral("pCodigoBem"), QStringLiteral("Codigo Bem"), nkxptHidden);
}

void TnRukDPConsultaBem::GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) {
    const RukAcoes::Acao acao{QStringLiteral("Ruk 2.0\\Consultas"), nkxPowerParam()->caption, m_indiceAcao, -1, false, {}, false};
    RukAcoes::Gerar(*this, actions, handler, modulos, {{12, acao}});
}

void TnRukDPConsultaBem::DepoisConfigurar(TnFrmVisual* form) {
    TnDMPowerParam::DepoisConfigurar(form);
    // A form of another type leaves m_form unchanged.
    if (auto* f = qobject_cast<TnFrmResultado*>(form))
        m_form = f;
}

TnFrmResultado* TnRukDPConsultaBem::CriarForm() {
    TnFrmResultado* f = TnFrmResultado::Criar(GetFormClass(), this);
    if (!f)
        throw nException(QStringLiteral("Formulário não registrado: %1").arg(GetFormClass()));
    // Set before the configuration steps, so these already find module and caption.
    // DepoisConfigurar then stores the form, which keeps PrepararForm from creating a second one.
    f->modulo = this;
    f->caption = nkxPowerParam()->caption;
    AntesConfigurar(f);
    DepoisConfigurar(f);
    return f;
}

void TnRukDPConsultaBem::PrepararForm() {
    if (!m_form && TnFrmResultado::TemExibidor())
        CriarForm();
}

void TnRukDPConsultaBem::MostrarForm() {
    // Without a form, as when no display exists, the run ends without showing anything.
    if (!m_form)
        return;
    m_form->Atualizar();
    m_form->ExibirModal();
}

void AbrirConsultaBem(const QString& classe, qint64 codigoBem) {
    auto* consulta = qobject_cast<TnRukDPConsultaBem*>(CriarDM(classe));
    // The cast gives null both for a null object and for one of another class.
    if (!consulta)
        throw nException(QStringLiteral("A classe %1 não é uma consulta por bem.").arg(classe));
    TnFrmResultado* form = consulta->Form() ? consulta->Form() : consulta->CriarForm();
    consulta->Param(QStringLiteral("pCodigobem")).SetAsString(QString::number(codigoBem));
    form->maximizado = true;
    consulta->Executar();
}
