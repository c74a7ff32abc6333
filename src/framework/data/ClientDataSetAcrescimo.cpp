/*
 * Adds many rows to a client data set at less cost than an Append and a Post for each. Valor fills
 * in the row being built, Gravar closes it, and Concluir brings the batch into the store and the
 * view; the destructor calls Concluir when the caller has not. The constructor picks one of two
 * paths: with handlers, a master or an online provider the rows go through Append and Post,
 * otherwise they wait in m_novas, outside the data set, until Concluir.
 */
#include "core/Exceptions.h"
#include "data/ClientDataSet.h"
#include "data/ClientDataSetPrivate.h"
#include "data/EnField.h"
#include "data/Provider.h"

#include <algorithm>

using detail::TnRow;
using detail::TnRowPtr;

TnAcrescimoLinhas::TnAcrescimoLinhas(TnClientDataSet& ds) : m_ds(ds) {
    ds.exigirAtivo();
    ds.CheckBrowseMode();
    // What Append and Post would run for each row keeps them on that path.
    bool regras = ds.BeforeInsert || ds.AfterInsert || ds.OnNewRecord || ds.BeforePost || ds.AfterPost || ds.m_master
                  || (ds.m_provider && ds.m_provider->OnLine());
    for (const auto& f : ds.m_fields)
        regras = regras || f->OnValidate || f->OnChange;
    m_direto = !regras;
    if (!m_direto)
        return;
    // Defaults are converted once and kept by field index. Each new row starts as a copy of them,
    // so a required field with a default can pass Gravar's test without a call to Valor.
    m_padrao = QVariantList(qsizetype(ds.m_fields.size()));
    for (const auto& f : ds.m_fields) {
        if (!f->DefaultValue().isNull())
            m_padrao[f->Index()] = f->converter(f->DefaultValue());
        if (f->FieldKind() == TnFieldKind::Data && f->Required())
            m_requeridos.push_back(f->Index());
    }
    m_valores = m_padrao;
}

// Concluir sets m_concluido before it works, so after an explicit call this one returns at once.
// An nException stops here; a caller that needs to see it calls Concluir itself.
TnAcrescimoLinhas::~TnAcrescimoLinhas() {
    try {
        Concluir();
    } catch (const nException&) {
        // a filter that throws on the new rows: the views are rebuilt when next read
        if (m_ds.m_store)
            m_ds.invalidateView();
    }
}

void TnAcrescimoLinhas::Valor(int campo, const QVariant& v) {
    if (campo < 0 || campo >= m_ds.FieldCount())
        throw nException(QStringLiteral("Campo %1 não existe no conjunto de dados %2.").arg(campo).arg(m_ds.objectName()));
    TnField& f = m_ds.Fields(campo);
    if (!m_direto) {
        if (!m_emLinha) {
            m_ds.Append();
            m_emLinha = true;
        }
        f.SetAsVariant(v);
        return;
    }
    if (f.ReadOnly())
        throw EnField(&f, QStringLiteral("O campo %1 não pode ser alterado.").arg(f.DisplayLabel()));
    m_valores[campo] = f.converter(v);
}

void TnAcrescimoLinhas::Gravar() {
    if (!m_direto) {
        if (!m_emLinha)
            m_ds.Append();
        m_ds.Post();
        m_emLinha = false;
        ++m_linhas;
        return;
    }
    // The test comes before the row is moved out, so a missing value throws with m_valores intact:
    // the caller can fill the field and call Gravar again.
    for (int i : m_requeridos)
        if (m_valores[i].isNull()) {
            TnField& f = m_ds.Fields(i);
            throw EnField(&f, QStringLiteral("O campo %1 deve ser informado.").arg(f.DisplayLabel()));
        }
    m_ds.calcular(m_valores);
    auto r = std::make_shared<TnRow>();
    r->values = std::move(m_valores);
    m_novas.push_back(std::move(r));
    m_valores = m_padrao;
    ++m_linhas;
}

void TnAcrescimoLinhas::Concluir() {
    if (m_concluido)
        return;
    m_concluido = true;
    if (!m_direto) {
        // A row begun by Valor but not closed by Gravar is dropped, as it is on the direct path,
        // where it has not reached m_novas.
        if (m_emLinha)
            m_ds.Cancel();
        return;
    }
    if (m_novas.empty() || !m_ds.m_store)
        return;
    TnClientDataSet& ds = m_ds;
    detail::TnStore& st = *ds.m_store;
    // The view brought up to date over the rows held (as Post does first), so the new ones merge in.
    ds.ensureView();
    // Taken before the version goes up, since the comparison would fail afterwards. `antes` holds
    // the current row by address because a merge shifts positions.
    const bool vistaEmDia = !ds.m_viewDirty && ds.m_viewVersion == st.version;
    const TnRow* antes = vistaEmDia && ds.m_pos >= 0 && ds.m_pos < int(ds.m_view.size()) ? ds.m_view[size_t(ds.m_pos)] : nullptr;
    const bool log = st.logChanges;
    st.rows.reserve(st.rows.size() + m_novas.size());
    for (const TnRowPtr& r : m_novas) {
        // As Post inserts: the row enters gone, so an undo to before it takes it away.
        if (log) {
            r->purged = true;
            ++st.lixo;
            st.rows.push_back(r);
            st.registrar(r);
            st.mudar(*r, [&] {
                r->purged = false;
                r->status = TnUpdateStatus::usInserted;
            });
        } else {
            st.rows.push_back(r);
        }
        if (ds.LendoEmPacotes())
            ds.m_pacotes->lidas.insert(ds.chavePacote(*r));
    }
    ++st.version;
    const std::vector<TnRowPtr> novas = std::move(m_novas);
    m_novas.clear();

    const TnRow* alvo = nullptr;
    if (vistaEmDia) {
        // The view in step: the new rows it shows merged in, each behind the rows of equal key.
        std::vector<TnRow*> entram;
        entram.reserve(novas.size());
        for (const TnRowPtr& r : novas)
            if (ds.passa(*r))
                entram.push_back(r.get());
        // Read before the sort, so the cursor goes to the last row added that the filter shows,
        // not to the one with the highest key.
        if (!entram.empty())
            alvo = entram.back();
        auto& vista = ds.m_view;
        const auto menor = [&ds](const TnRow* a, const TnRow* b) { return ds.compararLinhas(*a, *b) < 0; };
        // A listing appends in its index's order: then one comparison a row, as Post made.
        if (!ds.m_keyParts.empty() && !std::is_sorted(entram.begin(), entram.end(), menor))
            std::stable_sort(entram.begin(), entram.end(), menor);
        const size_t meio = vista.size();
        vista.insert(vista.end(), entram.begin(), entram.end());
        // With keys 1, 4, 9 held and 5, 7 new, 5 < 9 calls for the merge; with 9, 12 new, the
        // append alone already leaves the view in order.
        if (!ds.m_keyParts.empty() && meio > 0 && meio < vista.size() && menor(vista[meio], vista[meio - 1]))
            std::inplace_merge(vista.begin(), vista.begin() + qsizetype(meio), vista.end(), menor);
        ds.m_viewVersion = st.version;
        ++ds.m_viewGen;
    } else {
        ds.rebuildView();
        for (auto it = novas.rbegin(); it != novas.rend() && !alvo; ++it)
            if (ds.passa(**it))
                alvo = it->get();
    }
    if (!alvo)
        alvo = antes;
    if (alvo) {
        const bool ultimo = !ds.m_view.empty() && ds.m_view.back() == alvo;
        const auto it = ultimo ? ds.m_view.end() - 1 : std::find(ds.m_view.begin(), ds.m_view.end(), alvo);
        if (it != ds.m_view.end())
            ds.m_pos = int(it - ds.m_view.begin());
    }
    ds.m_eof = ds.m_bof = ds.m_view.empty();
    emit ds.dadosMudaram();
}
