/*
 * Models a grid over a data set: column order, hidden columns, widths, bands, filter, sums,
 * grouping, detail levels and expanded rows, plus each user's saved layout. Rows are handled as
 * record numbers, and reads that walk the rows use a cloned cursor so that the data set's current
 * row stays put. Registros applies the filter, and Grupos and a filtered Soma build on its result.
 * Changes to the layout, bands or expansion are announced by separate signals. TnFrmBandas creates
 * one such grid for each tab and gives it the name its layout is saved under.
 */
#include "forms/GerentecxGrid.h"

#include "core/Sessao.h"
#include "data/ClientDataSet.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>

namespace {

QString g_pasta;

// A cursor of its own over `ds`, its fields showing texts as the data set's do.
std::unique_ptr<TnClientDataSet> clonar(TnClientDataSet& ds) {
    auto c = std::make_unique<TnClientDataSet>();
    c->CloneCursor(ds, false);
    // Copied by index, which relies on the clone having the same fields in the same order as the
    // source.
    for (int i = 0; i < ds.FieldCount(); ++i) {
        c->Fields(i).setDefinicao(ds.Fields(i).definicao());
        c->Fields(i).OnGetText = ds.Fields(i).OnGetText;
    }
    return c;
}

bool mesmoValor(const QVariant& a, const QVariant& b) {
    // Null matches only null, so it never equals an empty text or a zero.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    // The text comparison lets values of different types match, such as the number 5 and the
    // string "5".
    return QVariant::compare(a, b) == QPartialOrdering::Equivalent || a.toString() == b.toString();
}

int indiceDe(const QStringList& l, const QString& s) {
    for (int i = 0; i < l.size(); ++i)
        if (l.at(i).compare(s, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

}  // namespace

TnGerentecxGrid::TnGerentecxGrid(const QString& nome, TnClientDataSet* ds, QObject* owner) : QObject(owner), m_nome(nome), m_ds(ds) {}

TnGerentecxGrid::~TnGerentecxGrid() = default;

// ---- bands

TnBandaGrid& TnGerentecxGrid::Banda(const QString& nome) {
    // A band is created on first mention with its name as caption, so the order of first mention
    // becomes the order of the bands.
    for (auto& b : m_bandas)
        if (b.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return b;
    m_bandas.push_back({nome, nome});
    return m_bandas.back();
}

void TnGerentecxGrid::SetCaptionBanda(const QString& nome, const QString& caption) {
    Banda(nome).caption = caption;
    emit bandasMudaram();
}

void TnGerentecxGrid::SetarBandaField(const QString& campo, const QString& banda) {
    // Called for its side effect: the band must exist for BandaDoCampo to find it. The columns
    // move only when AtualizarBandasGrid runs.
    Banda(banda);
    m_bandaDoCampo.insert(campo.toUpper(), banda);
}

// Returns the band's own spelling rather than the one given with the field, which lets
// AtualizarBandasGrid compare names exactly. A field without a band gives an empty string.
QString TnGerentecxGrid::BandaDoCampo(const QString& campo) const {
    const QString b = m_bandaDoCampo.value(campo.toUpper());
    for (const auto& banda : m_bandas)
        if (banda.nome.compare(b, Qt::CaseInsensitive) == 0)
            return banda.nome;
    return {};
}

void TnGerentecxGrid::LimparBandas() {
    m_bandas.clear();
    m_bandaDoCampo.clear();
    emit bandasMudaram();
}

void TnGerentecxGrid::AtualizarBandasGrid() {
    normalizarOrdem();
    // A stable sort by band position keeps the person's order inside each band.
    auto posicao = [this](const QString& campo) {
        const QString b = BandaDoCampo(campo);
        for (size_t i = 0; i < m_bandas.size(); ++i)
            if (m_bandas[i].nome == b)
                return int(i);
        // Columns without a band rank after the last one. With bands A and B, the order X (B), Y
        // (none), Z (A), W (B) becomes Z, X, W, Y.
        return int(m_bandas.size());
    };
    std::stable_sort(m_ordem.begin(), m_ordem.end(), [&](const QString& a, const QString& b) { return posicao(a) < posicao(b); });
    emit bandasMudaram();
    emit layoutMudou();
}

// ---- columns

void TnGerentecxGrid::normalizarOrdem() const {
    // Without a data set the order is left as it is, so a loaded layout is not emptied.
    if (!m_ds)
        return;
    // Rebuilds the order against the current fields: names the data set no longer has are dropped,
    // the rest take the field's spelling, and visible fields not yet listed go to the end. With
    // fields A, B and C, the order B, X, A becomes B, A, C.
    QStringList ordem;
    for (const QString& c : std::as_const(m_ordem))
        if (m_ds->FindField(c))
            ordem << m_ds->FindField(c)->FieldName();
    for (int i = 0; i < m_ds->FieldCount(); ++i)
        if (m_ds->Fields(i).Visible() && indiceDe(ordem, m_ds->Fields(i).FieldName()) < 0)
            ordem << m_ds->Fields(i).FieldName();
    m_ordem = ordem;
}

QStringList TnGerentecxGrid::todasColunas() const {
    normalizarOrdem();
    return m_ordem;
}

QStringList TnGerentecxGrid::colunas() const {
    QStringList r;
    for (const QString& c : todasColunas())
        if (!ColunaOculta(c))
            r << c;
    return r;
}

void TnGerentecxGrid::MoverColuna(const QString& campo, int posicao) {
    normalizarOrdem();
    const int de = indiceDe(m_ordem, campo);
    if (de < 0)
        return;
    // The position counts hidden columns too. Clamping keeps the target inside the list, as
    // QList::move requires.
    m_ordem.move(de, std::clamp(posicao, 0, int(m_ordem.size()) - 1));
    emit layoutMudou();
}

void TnGerentecxGrid::SetOrdemVisiveis(const QStringList& visiveis) {
    // The call to colunas also normalises m_ordem, which the loop below relies on. Only the number
    // of names is compared, so the caller must pass the shown columns themselves.
    if (visiveis.size() != colunas().size())
        return;  // not a reordering of the shown columns
    QStringList resto = visiveis;
    // Fills only the slots of shown columns, so hidden ones keep their place. With A, B, C, D and
    // B hidden, the new order D, A, C gives D, B, A, C.
    for (QString& c : m_ordem)
        if (!ColunaOculta(c) && !resto.isEmpty())
            c = resto.takeFirst();
    emit layoutMudou();
}

void TnGerentecxGrid::SetColunaOculta(const QString& campo, bool oculta) {
    const int i = indiceDe(m_ocultas, campo);
    if (oculta && i < 0)
        m_ocultas << campo.toUpper();
    else if (!oculta && i >= 0)
        m_ocultas.removeAt(i);
    else
        return;
    emit layoutMudou();
}

bool TnGerentecxGrid::ColunaOculta(const QString& campo) const { return indiceDe(m_ocultas, campo) >= 0; }

void TnGerentecxGrid::SetLargura(const QString& campo, int largura) { m_larguras.insert(campo.toUpper(), largura); }

int TnGerentecxGrid::Largura(const QString& campo) const { return m_larguras.value(campo.toUpper(), 0); }

// ---- filter

void TnGerentecxGrid::SetFiltroTexto(const QString& texto) {
    if (texto == m_filtroTexto)
        return;
    m_filtroTexto = texto;
    emit expansaoMudou();  // rows change, the layout does not
}

// Gives the record numbers, in data set order, of the rows that pass the text filter. The filter
// looks at the displayed text of the shown columns, so hiding a column can remove rows from the
// result.
QList<int> TnGerentecxGrid::Registros() const {
    QList<int> r;
    if (!m_ds || !m_ds->Active())
        return r;
    auto c = clonar(*m_ds);
    // These fields belong to the clone and follow its position, so they need looking up only once.
    QList<TnField*> campos;
    for (const QString& n : colunas())
        campos << &c->FieldByName(n);
    for (c->First(); !c->Eof(); c->Next()) {
        const bool passa = m_filtroTexto.isEmpty() || std::any_of(campos.begin(), campos.end(), [&](TnField* f) {
                               return f->DisplayText().contains(m_filtroTexto, Qt::CaseInsensitive);
                           });
        if (passa)
            r << c->RecNo();
    }
    return r;
}

// ---- sums

void TnGerentecxGrid::AdicionarSoma(const QString& campo) {
    if (indiceDe(m_somas, campo) < 0)
        m_somas << campo;
}

double TnGerentecxGrid::Soma(const QString& campo) const {
    if (!m_ds || !m_ds->Active() || !m_ds->FindField(campo))
        return 0;
    // With no filter the data set does the sum itself; otherwise only the rows from Registros are
    // added up.
    if (m_filtroTexto.isEmpty())
        return m_ds->SomarCampo(campo);
    auto c = clonar(*m_ds);
    TnField& f = c->FieldByName(campo);
    double soma = 0;
    // The numbers come from another clone of the same data set, so this relies on both clones
    // numbering the rows alike.
    for (int r : Registros()) {
        c->SetRecNo(r);
        soma += f.AsFloat();
    }
    return soma;
}

// Brazilian format with two decimals: 1234.5 gives "1.234,50".
QString TnGerentecxGrid::TextoSoma(double v) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2); }

// ---- grouping

void TnGerentecxGrid::SetAgrupamento(const QString& campo) {
    // An empty field turns grouping off, since Grupos then returns no groups.
    if (m_agrupamento.compare(campo, Qt::CaseInsensitive) == 0)
        return;
    m_agrupamento = campo.toUpper();
    emit layoutMudou();
}

// Groups the filtered rows by the value of the grouping field and adds up the sum fields for each
// group. Rows need not be sorted beforehand: the values 2, null, 1, 2 give the groups null, 1 and
// 2, the last with two rows.
QList<TnGrupoGrid> TnGerentecxGrid::Grupos() const {
    QList<TnGrupoGrid> grupos;
    if (!m_ds || !m_ds->Active() || m_agrupamento.isEmpty() || !m_ds->FindField(m_agrupamento))
        return grupos;
    auto c = clonar(*m_ds);
    TnField& campo = c->FieldByName(m_agrupamento);
    for (int registro : Registros()) {
        c->SetRecNo(registro);
        const QVariant v = campo.AsVariant();
        auto it = std::find_if(grupos.begin(), grupos.end(), [&](const TnGrupoGrid& g) { return mesmoValor(g.valor, v); });
        if (it == grupos.end()) {
            TnGrupoGrid g;
            g.valor = v;
            g.texto = campo.DisplayText();
            grupos.append(g);
            // Appending may move the list's storage, so the iterator is taken again.
            it = grupos.end() - 1;
        }
        it->registros << c->RecNo();
        for (const QString& s : m_somas)
            if (TnField* f = c->FindField(s))
                it->somas[s] += f->AsFloat();
    }
    std::stable_sort(grupos.begin(), grupos.end(), [](const TnGrupoGrid& a, const TnGrupoGrid& b) {
        // Nulls come first. Two nulls must compare as not less, or the ordering would not be a
        // valid one for the sort.
        if (a.valor.isNull() || b.valor.isNull())
            return a.valor.isNull() && !b.valor.isNull();
        return QVariant::compare(a.valor, b.valor) == QPartialOrdering::Less;
    });
    return grupos;
}

// ---- detail levels

TnNivelDetalhe& TnGerentecxGrid::AdicionarDetalhe(const QString& nome, TnClientDataSet* ds, const QStringList& camposMestre,
                                                  const QStringList& camposDetalhe, const QString& mestre) {
    // The two lists are paired by position: the first master field matches the first detail field,
    // and so on. Q_ASSERT checks their sizes in debug builds only.
    Q_ASSERT(camposMestre.size() == camposDetalhe.size());
    auto n = std::make_unique<TnNivelDetalhe>();
    n->nome = nome;
    n->dataSet = ds;
    n->camposMestre = camposMestre;
    n->camposDetalhe = camposDetalhe;
    n->mestre = mestre;
    m_niveis.push_back(std::move(n));
    // Levels are held by pointer, so this reference stays valid when more are added.
    return *m_niveis.back();
}

TnNivelDetalhe* TnGerentecxGrid::Detalhe(const QString& nome) const {
    for (const auto& n : m_niveis)
        if (n->nome.compare(nome, Qt::CaseInsensitive) == 0)
            return n.get();
    return nullptr;
}

QList<TnNivelDetalhe*> TnGerentecxGrid::Subniveis(const QString& mestre) const {
    QList<TnNivelDetalhe*> r;
    for (const auto& n : m_niveis)
        if (n->mestre.compare(mestre, Qt::CaseInsensitive) == 0)
            r << n.get();
    return r;
}

// Gives the record numbers of the detail rows whose fields all equal the master key. The key's
// values must follow the order of camposDetalhe, as Valores returns them when given camposMestre.
// A key with too few values matches nothing, while null matches null.
QList<int> TnGerentecxGrid::LinhasDetalhe(const TnNivelDetalhe& nivel, const QVariantList& chaveMestre) const {
    QList<int> r;
    if (!nivel.dataSet || !nivel.dataSet->Active())
        return r;
    auto c = clonar(*nivel.dataSet);
    QList<TnField*> campos;
    for (const QString& n : nivel.camposDetalhe)
        campos << &c->FieldByName(n);
    for (c->First(); !c->Eof(); c->Next()) {
        bool igual = true;
        for (int i = 0; i < campos.size() && igual; ++i)
            igual = i < chaveMestre.size() && mesmoValor(campos[i]->AsVariant(), chaveMestre[i]);
        if (igual)
            r << c->RecNo();
    }
    return r;
}

// Reads one row through a clone, so the data set's current row does not move.
QVariantList TnGerentecxGrid::Valores(TnClientDataSet& ds, int registro, const QStringList& campos) {
    QVariantList r;
    auto c = clonar(ds);
    c->SetRecNo(registro);
    for (const QString& n : campos)
        r << c->FieldByName(n).AsVariant();
    return r;
}

QStringList TnGerentecxGrid::Textos(TnClientDataSet& ds, int registro, const QStringList& campos) {
    QStringList r;
    auto c = clonar(ds);
    c->SetRecNo(registro);
    for (const QString& n : campos)
        r << c->FieldByName(n).DisplayText();
    return r;
}

// ---- expansion

QVariant TnGerentecxGrid::ChaveDoRegistro(int registro) const {
    // Without a key field the row number stands in as the key, so the expanded state then follows
    // the position and not the row. With one, it stays with the row even when its number changes.
    if (m_campoChave.isEmpty() || !m_ds || !m_ds->FindField(m_campoChave))
        return registro;
    return Valores(*m_ds, registro, {m_campoChave}).value(0);
}

void TnGerentecxGrid::SetExpandido(const QVariant& chave, bool expandido) {
    const bool ja = Expandido(chave);
    // Stopping here keeps each key in the list once and avoids a needless signal.
    if (expandido == ja)
        return;
    if (expandido)
        m_expandidos << chave;
    else
        m_expandidos.erase(std::remove_if(m_expandidos.begin(), m_expandidos.end(), [&](const QVariant& v) { return mesmoValor(v, chave); }),
                           m_expandidos.end());
    emit expansaoMudou();
}

bool TnGerentecxGrid::Expandido(const QVariant& chave) const {
    return std::any_of(m_expandidos.begin(), m_expandidos.end(), [&](const QVariant& v) { return mesmoValor(v, chave); });
}

void TnGerentecxGrid::RecolherTodos() {
    m_expandidos.clear();
    emit expansaoMudou();
}

void TnGerentecxGrid::DuploClique(int registro, const QString& campo) {
    if (!m_ds || !m_ds->Active())
        return;
    // Here the data set itself moves, not a clone, so that the handler finds the clicked row as
    // the current one.
    m_ds->SetRecNo(registro);
    if (OnDuploClique)
        OnDuploClique(*this, campo);
}

// ---- the person's layout

void TnGerentecxGrid::SetPastaConfiguracao(const QString& pasta) { g_pasta = pasta; }

// A folder set by SetPastaConfiguracao wins; otherwise the user's data folder is used, with a path
// under the home directory when the platform reports none.
QString TnGerentecxGrid::PastaConfiguracao() {
    if (!g_pasta.isEmpty())
        return g_pasta;
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.local/share");
    return dir + QStringLiteral("/nRuk");
}

// A user set on the grid comes first, then the session's user, then "padrao". The result names the
// folder the layout is kept in.
QString TnGerentecxGrid::usuario() const {
    if (!m_usuario.isEmpty())
        return m_usuario;
    const QString u = Sessao::atual().usuario().nome;
    return u.isEmpty() ? QStringLiteral("padrao") : u;
}

namespace {
std::unique_ptr<QSettings> arquivoCfg(const QString& usuario) {
    // Creates the user's folder even when the caller only wants to read.
    const QString pasta = TnGerentecxGrid::PastaConfiguracao() + u'/' + usuario;
    QDir().mkpath(pasta);
    return std::make_unique<QSettings>(pasta + QStringLiteral("/grids.ini"), QSettings::IniFormat);
}
}  // namespace

namespace {
// Follows the same rule as usuario(), but without a user set on one grid.
QString usuarioSessao() {
    const QString u = Sessao::atual().usuario().nome;
    return u.isEmpty() ? QStringLiteral("padrao") : u;
}
}  // namespace

QVariant TnGerentecxGrid::LerCfgUsuario(const QString& grupo, const QString& chave) {
    // Reading creates nothing: a person who never moved anything has no file.
    const QString arquivo = TnGerentecxGrid::PastaConfiguracao() + u'/' + usuarioSessao() + QStringLiteral("/grids.ini");
    if (!QFileInfo::exists(arquivo))
        return {};
    // A missing key gives an invalid QVariant, just as a missing file does.
    return QSettings(arquivo, QSettings::IniFormat).value(grupo + u'/' + chave);
}

void TnGerentecxGrid::GravarCfgUsuario(const QString& grupo, const QString& chave, const QVariant& valor) {
    auto s = arquivoCfg(usuarioSessao());
    s->setValue(grupo + u'/' + chave, valor);
    s->sync();
}

void TnGerentecxGrid::GravarCfg() const {
    if (!m_gravarCfg || m_nome.isEmpty())
        return;
    auto s = arquivoCfg(usuario());
    s->beginGroup(m_nome);
    // Empties the grid's whole group before writing, so anything GravarCfgUsuario stored under a
    // group of the same name is lost as well.
    s->remove(QString());
    s->setValue(QStringLiteral("ordem"), todasColunas());
    s->setValue(QStringLiteral("ocultas"), m_ocultas);
    QStringList larguras;
    for (auto it = m_larguras.begin(); it != m_larguras.end(); ++it)
        larguras << it.key() + u'=' + QString::number(it.value());
    // Sorted so that the stored list does not depend on the map's iteration order.
    larguras.sort();
    s->setValue(QStringLiteral("larguras"), larguras);
    s->setValue(QStringLiteral("agrupamento"), m_agrupamento);
    s->endGroup();
    s->sync();
}

void TnGerentecxGrid::CarregarCfg() {
    if (!m_gravarCfg || m_nome.isEmpty())
        return;
    auto s = arquivoCfg(usuario());
    s->beginGroup(m_nome);
    // GravarCfg writes the order every time, so its absence means nothing was saved and the
    // current layout stays.
    if (!s->contains(QStringLiteral("ordem")))
        return;
    m_ordem = s->value(QStringLiteral("ordem")).toStringList();
    m_ocultas = s->value(QStringLiteral("ocultas")).toStringList();
    m_larguras.clear();
    for (const QString& l : s->value(QStringLiteral("larguras")).toStringList()) {
        const qsizetype igual = l.indexOf(u'=');
        // Skips entries without a field name or without "=". "VALOR=120" gives VALOR a width of
        // 120, and an unreadable number gives 0, the same as no stored width.
        if (igual > 0)
            m_larguras.insert(l.left(igual), l.mid(igual + 1).toInt());
    }
    // A saved grouping is dropped when this grid does not allow grouping.
    m_agrupamento = opcoes.agrupar ? s->value(QStringLiteral("agrupamento")).toString() : QString();
    // The fields may have changed since the layout was saved, so the loaded order is checked
    // against the data set before the signal goes out.
    normalizarOrdem();
    emit layoutMudou();
}

// ---- the form of banded tabs

TnGerentecxGrid& TnFrmBandas::CriarTabSheetBanded(const QString& caption, TnClientDataSet* ds) {
    // This name is also the group the layout is saved under: a form "FrmX" with data set
    // "cdsItens" gives "FrmX.cdsItens". Renaming either one leaves the saved layout behind, and
    // grids with equal names share one.
    const QString nome = (objectName().isEmpty() ? metaObject()->className() : objectName()) + u'.'
                         + (ds && !ds->objectName().isEmpty() ? ds->objectName() : caption);
    // The form is the grid's parent and deletes it, so the pointers in m_bandas are not owners.
    auto* g = new TnGerentecxGrid(nome, ds, this);
    m_bandas.append({caption, g});
    Atualizar();
    return *g;
}

TnGerentecxGrid* TnFrmBandas::GetDetalhes(const QString& caption) const {
    for (const auto& [c, g] : m_bandas)
        if (c.compare(caption, Qt::CaseInsensitive) == 0)
            return g;
    return nullptr;
}

QList<TnGerentecxGrid*> TnFrmBandas::gradesBandas() const {
    QList<TnGerentecxGrid*> r;
    for (const auto& p : m_bandas)
        r << p.second;
    return r;
}

// Follows the same order as gradesBandas, so an index means the same tab in both lists.
QStringList TnFrmBandas::captionsBandas() const {
    QStringList r;
    for (const auto& p : m_bandas)
        r << p.first;
    return r;
}
