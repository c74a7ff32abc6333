/*
 * Keeps the generator form's state without drawing it: the navigation bar is derived from the
 * query's catalogue, while showing SQL and saving are passed to handlers set from outside. An
 * unset handler makes its action do nothing.
 */
#include "consulta/FrmConfiguradorConsultaPersonalizada.h"

#include "core/Exceptions.h"

TnFrmConfiguradorConsultaPersonalizada::TnFrmConfiguradorConsultaPersonalizada(QObject* owner)
    : TnFrmVisual(owner), m_consulta(new TnConsultaPersonalizada(this)) {
    caption = QStringLiteral("Gerador de Consultas");
}

void TnFrmConfiguradorConsultaPersonalizada::RebuildNavBar() {
    m_navBar.clear();
    m_errosNavBar.clear();
    for (const auto& t : m_consulta->catalogo()) {
        QString caption;
        try {
            caption = m_consulta->FindDM(t->classe, t->tipo)->caption;
        } catch (const nException& e) {
            m_errosNavBar << e.message();
            continue;
        }
        // Searched again for each register, since appending a group can move the list's elements.
        // Registers grouped A, B, A give two groups, A holding two items.
        GrupoNavBar* grupo = nullptr;
        for (GrupoNavBar& g : m_navBar)
            if (g.titulo == t->grupo)
                grupo = &g;
        if (!grupo) {
            m_navBar.append({t->grupo, {}});
            grupo = &m_navBar.back();
        }
        grupo->itens.append({t->classe, caption});
    }
    emit navBarMudou();
}

void TnFrmConfiguradorConsultaPersonalizada::MostrarSQL() {
    if (OnAntesMostrarSQL)
        OnAntesMostrarSQL();
    if (ActMostrarSQL)
        ActMostrarSQL();
}

void TnFrmConfiguradorConsultaPersonalizada::Gravar() {
    if (ActGravar)
        ActGravar();
}
