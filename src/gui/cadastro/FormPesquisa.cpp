/*
 * Builds a modal lookup dialog over the data set of a module the caller hands in, and gives back
 * the key values of the row picked. The constructor opens the module if needed, puts a read-only
 * grid on its data set, narrows the rows with the text filter and the inactive-row filter, and
 * ties the search line to the grid. OK and a double click both end in accept(), which copies the
 * keys from the data set's current record into m_valores. Callers read valoresChave() once exec()
 * has returned Accepted.
 */
#include "gui/cadastro/FormPesquisa.h"

#include "core/Exceptions.h"
#include "gui/QtDialogs.h"
#include "gui/cadastro/FiltroInativos.h"
#include "gui/grid/GradeDados.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// The first field with the prefix wins. The pointer leads into the data set itself, so it is good
// only while that field exists; nullptr means there is no such field.
TnField* TnFormPesquisa::campoClassificacao(const TnClientDataSet& ds) {
    for (int i = 0; i < ds.FieldCount(); ++i)
        if (ds.Fields(i).FieldName().startsWith(QStringLiteral("CLASSIFICACAO"), Qt::CaseInsensitive))
            return &ds.Fields(i);
    return nullptr;
}

// Judges the record the data set gives at the moment of the call: a field with a value list is
// turned into its label, and one label such as "Sintética" is enough.
bool TnFormPesquisa::linhaSintetica(const TnClientDataSet& ds) {
    for (int i = 0; i < ds.FieldCount(); ++i) {
        const TnField& f = ds.Fields(i);
        if (const TnDefinicao* d = f.definicao(); d && d->TemNomesValores())
            if (const auto r = d->RotuloDoValor(f.AsString()); r && r->startsWith(QStringLiteral("Sint"), Qt::CaseInsensitive))
                return true;
    }
    return false;
}

TnFormPesquisa::TnFormPesquisa(TnDMClientDataSet& modulo, const QStringList& chaves, const QString& filtro, QWidget* parent,
                               const std::function<void(TnFrmConGridInativo&)>& depoisCriarFiltro)
    : QDialog(parent), m_modulo(modulo), m_chaves(chaves) {
    setObjectName(QStringLiteral("TnFormPesquisa"));
    setWindowTitle(modulo.Definicao().caption.isEmpty() ? QStringLiteral("Pesquisa") : modulo.Definicao().caption);
    resize(720, 480);
    if (!modulo.Aberto())
        modulo.Abrir();
    auto* layout = new QVBoxLayout(this);
    auto* rotulo = new QLabel(QStringLiteral("Pesquisar:"), this);
    m_pesquisa = new QLineEdit(this);
    m_pesquisa->setObjectName(QStringLiteral("pesquisa"));
    layout->addWidget(rotulo);
    layout->addWidget(m_pesquisa);
    m_grade = new TnGradeDados(&modulo.nClientDataSet(), this);
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->modelo()->setSomenteLeitura(true);
    if (!filtro.trimmed().isEmpty())
        m_grade->modelo()->setFiltroTexto(filtro);
    const TnFormDefinicao& def = modulo.Definicao();
    if (def.tipoForm == TipoForm::ConGridInativo || !def.camposStatusInativo.isEmpty()) {
        m_inativos = new TnFrmConGridInativo(this);
        m_inativos->caption = windowTitle();
        m_inativos->modulo = &modulo;
        // The hook runs before the filter form is read, so the values, mode and restrictions it
        // sets reach the filter below.
        if (depoisCriarFiltro)
            depoisCriarFiltro(*m_inativos);
        // Values set by the hook win over those of the module's definition.
        const QString valores = m_inativos->FiltroString().trimmed().isEmpty() ? def.valoresInativos : m_inativos->FiltroString();
        // A lookup offers every row unless asked for the inactive ones; the shared instance may
        // still hold another lookup's database filter, which this clears.
        try {
            nAplicarFiltroInativos(*m_grade->modelo(), modulo.nClientDataSet(), nListaInativos(def.camposStatusInativo), nListaInativos(valores),
                                   m_inativos->SomenteInativos() ? ModoInativos::SomenteInativos : ModoInativos::Todos,
                                   m_inativos->Restricoes());
        } catch (const nException& e) {
            QtDialogs(this).nShowMessageTipo(e.message(), TipoDialogo::Erro);
        }
    }
    const TnClientDataSet& ds = modulo.nClientDataSet();
    const TnField* classif = campoClassificacao(ds);
    if (modulo.Definicao().tipoForm == TipoForm::ConGridPlanos && classif) {
        const QString nomeClassif = classif->FieldName();
        // The lambda keeps a copy of the field's name, not the field pointer, because it outlives
        // this constructor.
        m_grade->modelo()->setEstilo([nomeClassif](const TnClientDataSet& linha, const TnField& campo, int role) -> QVariant {
            if (role == Qt::FontRole && linhaSintetica(linha)) {
                QFont f;
                f.setBold(true);
                return f;
            }
            if (role == Qt::DisplayRole && campo.FieldName() == nomeClassif) {
                const QString t = campo.AsString();
                // The dots give the level: "1.02.003" has two, so it is drawn after 8 spaces. Only
                // the displayed text changes.
                const int nivel = int(t.count(u'.'));
                return QString(nivel * 4, u' ') + t;
            }
            return {};
        });
    }
    layout->addWidget(m_grade, 1);
    auto* botoes = new QDialogButtonBox(this);
    botoes->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    botoes->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    layout->addWidget(botoes);
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_grade, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    connect(m_pesquisa, &QLineEdit::textEdited, this, [this](const QString& t) {
        // Without a current cell column() is -1, and the search falls back to the first column.
        const int coluna = qMax(0, m_grade->currentIndex().column());
        const int l = m_grade->modelo()->localizar(coluna, t);
        if (l >= 0)
            m_grade->setCurrentIndex(m_grade->modelo()->index(l, coluna));
    });
    m_pesquisa->setFocus();
}

void TnFormPesquisa::accept() {
    // Emptied first, so a refused OK leaves no keys from an earlier try. Without a current row the
    // dialog stays open.
    m_valores.clear();
    const TnClientDataSet& ds = m_modulo.nClientDataSet();
    if (ds.IsEmpty() || m_grade->modelo()->linhaAtual() < 0)
        return;
    // The values keep the order of m_chaves; the caller pairs them with its own fields by
    // position.
    for (const QString& c : m_chaves)
        m_valores << ds.FieldByName(c).AsVariant();
    QDialog::accept();
}
