/*
 * Runs a register module over a client dataset: it opens the SQL of the definition, applies the
 * field definitions, evaluates their expressions and checks a row before it is stored. The
 * dataset's events drive it: ligarEventos hooks them, runs the module's own steps and forwards to
 * the handlers in eventos. Opening, scrolling, editing and field changes all end in
 * configurarCampos, which sets the basic field state before the expressions refine it. After a
 * post or delete the row is passed to the partner module named by the definition and the open
 * details are read again.
 */
#include "dm/DMClientDataSet.h"

#include "data/EnField.h"
#include "db/Connection.h"
#include "fields/ExpressoesAnalisadas.h"
#include "fields/Rotulos.h"
#include "forms/FormModels.h"
#include "registry/Registry.h"

#include <QRegularExpression>

namespace {

// Parsed once per text: the same expressions run on every change of a field.
TnExpressao expressao(const QString& texto) { return ExpressoesAnalisadas::Da(texto); }

QStringList lista(const QString& campos) {
    QStringList out;
    // Empty and blank parts drop out: "codigo; ;Nome" gives CODIGO and NOME. The upper case
    // matters, because callers compare these names with upper-cased field names.
    for (const QString& c : campos.split(u';', Qt::SkipEmptyParts))
        if (!c.trimmed().isEmpty())
            out << c.trimmed().toUpper();
    return out;
}

// Text made only of spaces counts as empty; a number 0 does not.
bool vazio(const QVariant& v) { return v.isNull() || (v.metaType().id() == QMetaType::QString && v.toString().trimmed().isEmpty()); }

// Raises a flag for a scope, also when an exception leaves it.
struct Bandeira {
    explicit Bandeira(bool& b) : m_b(b) { m_b = true; }
    ~Bandeira() { m_b = false; }
    bool& m_b;
};

// The framework's own writes (generated keys, defaults, expressions, copies) are not the person's:
// a read-only field takes them too.
void gravarInterno(TnField& f, const QVariant& v) {
    // The field's own state is put back on both ways out, so a rejected value does not leave a
    // read-only field open to typing.
    const bool somenteLeitura = f.ReadOnly();
    f.SetReadOnly(false);
    try {
        f.SetAsVariant(v);
    } catch (...) {
        f.SetReadOnly(somenteLeitura);
        throw;
    }
    f.SetReadOnly(somenteLeitura);
}

QString rotulo(const TnField& f) { return f.DisplayLabel().isEmpty() ? f.FieldName() : f.DisplayLabel(); }

}  // namespace

void TnDMClientDataSet::GravarCampo(TnField& campo, const QVariant& valor) { gravarInterno(campo, valor); }

TnDMDataSet::TnDMDataSet(QObject* owner) : TnDM(owner), m_cds(new TnClientDataSet(this)) {
    m_cds->setObjectName(QStringLiteral("nClientDataSet"));
}

TnDMClientDataSet::TnDMClientDataSet(QObject* owner) : TnDMDataSet(owner) { ligarEventos(); }

TnDMClientDataSet::~TnDMClientDataSet() = default;

// The hooks read eventos when they fire, not when they are set, so handlers assigned after
// construction still run. An empty handler is skipped.
void TnDMClientDataSet::ligarEventos() {
    TnClientDataSet& ds = *m_cds;
    auto repassar = [](const TnClientDataSet::Event& e, TnClientDataSet& d) {
        if (e)
            e(d);
    };
    ds.BeforeOpen = [this, repassar](TnClientDataSet& d) { repassar(eventos.BeforeOpen, d); };
    ds.AfterOpen = [this, repassar](TnClientDataSet& d) {
        // Definitions go first, so an AfterOpen handler finds captions, formats and defaults in
        // place and may override them.
        aplicarDefinicoes();
        repassar(eventos.AfterOpen, d);
    };
    ds.BeforeClose = [this, repassar](TnClientDataSet& d) { repassar(eventos.BeforeClose, d); };
    ds.AfterClose = [this, repassar](TnClientDataSet& d) { repassar(eventos.AfterClose, d); };
    ds.BeforeInsert = [this, repassar](TnClientDataSet& d) { repassar(eventos.BeforeInsert, d); };
    ds.OnNewRecord = [this](TnClientDataSet&) { novoRegistro(); };
    ds.AfterInsert = [this, repassar](TnClientDataSet& d) {
        // The handler runs before the fields are configured, so the values it writes already count
        // in the expressions.
        repassar(eventos.AfterInsert, d);
        configurarCampos();
    };
    ds.BeforeEdit = [this, repassar](TnClientDataSet& d) { repassar(eventos.BeforeEdit, d); };
    ds.AfterEdit = [this, repassar](TnClientDataSet& d) {
        repassar(eventos.AfterEdit, d);
        configurarCampos();
    };
    ds.BeforePost = [this](TnClientDataSet&) { antesDeGravar(); };
    ds.AfterPost = [this, repassar](TnClientDataSet& d) {
        if (m_sincronizando)
            return;
        // The handler sees the stored row first; then the partner gets its copy, the details are
        // read again and the field state is brought back from editing to browsing.
        repassar(eventos.AfterPost, d);
        sincronizarPar(false);
        atualizarDetalhes();
        configurarCampos();
    };
    ds.BeforeCancel = [this, repassar](TnClientDataSet& d) { repassar(eventos.BeforeCancel, d); };
    ds.AfterCancel = [this, repassar](TnClientDataSet& d) {
        repassar(eventos.AfterCancel, d);
        configurarCampos();
    };
    ds.BeforeDelete = [this, repassar](TnClientDataSet& d) {
        // A delete carried over from the partner runs with the flag up: it raises no handler here
        // and is not sent back.
        if (m_sincronizando)
            return;
        repassar(eventos.BeforeDelete, d);
        // Once the row is gone the dataset stands on another one, so the key is saved now for
        // AfterDelete. Names and values pair by position, with a null where the field does not
        // exist.
        m_chaveExcluida = camposChave();
        m_valoresExcluidos.clear();
        for (const QString& c : m_chaveExcluida)
            m_valoresExcluidos << (d.FindField(c) ? d.FieldByName(c).AsVariant() : QVariant());
    };
    ds.AfterDelete = [this, repassar](TnClientDataSet& d) {
        if (m_sincronizando)
            return;
        repassar(eventos.AfterDelete, d);
        sincronizarPar(true);
        atualizarDetalhes();
    };
    ds.BeforeScroll = [this, repassar](TnClientDataSet& d) { repassar(eventos.BeforeScroll, d); };
    ds.AfterScroll = [this, repassar](TnClientDataSet& d) {
        repassar(eventos.AfterScroll, d);
        atualizarDetalhes();
        configurarCampos();
    };
    ds.AfterRefresh = [this, repassar](TnClientDataSet& d) { repassar(eventos.AfterRefresh, d); };
    ds.OnCalcFields = [this, repassar](TnClientDataSet& d) { repassar(eventos.OnCalcFields, d); };
}

QStringList TnDMClientDataSet::camposChave() { return lista(ChavePrimaria()); }

// ---------------------------------------------------------------------------------------------
QString TnDMClientDataSet::sqlAberto(SqlParams& params) const {
    // With detail field CODIGO, "SELECT * FROM ITEM ORDER BY NOME" becomes "SELECT * FROM ITEM
    // WHERE CODIGO = :pRukMestre0 ORDER BY NOME". A module without a master keeps its SQL
    // unchanged and only gets its named parameters filled.
    QString sql = m_def.sql;
    if (m_mestre && !m_camposDetalhe.isEmpty()) {
        // A detail reads only its master's rows.
        const bool alias = sql.contains(QLatin1String("t_t."), Qt::CaseInsensitive);
        // The columns are qualified when the statement uses the t_t alias, since a joined table
        // may have a column of the same name.
        QStringList cond;
        for (int i = 0; i < m_camposDetalhe.size(); ++i)
            cond << QStringLiteral("%1%2 = :pRukMestre%3").arg(alias ? QStringLiteral("t_t.") : QString(), m_camposDetalhe.at(i)).arg(i);
        static const QRegularExpression orderBy(QStringLiteral("\\border\\s+by\\b"), QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression where(QStringLiteral("\\bwhere\\b"), QRegularExpression::CaseInsensitiveOption);
        // The condition has to stand before ORDER BY. The loop keeps the last match, so an ORDER
        // BY in an earlier subquery is passed over; without any match the cut is the end of the
        // text.
        qsizetype corte = sql.size();
        for (auto it = orderBy.globalMatch(sql); it.hasNext();)
            corte = it.next().capturedStart();
        const QString cabeca = sql.left(corte);
        const QString juncao = where.match(cabeca).hasMatch() ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ");
        sql = cabeca.trimmed() + juncao + cond.join(QStringLiteral(" AND ")) + QStringLiteral(" ") + sql.mid(corte);
        for (int i = 0; i < m_camposMestre.size(); ++i) {
            // A closed or empty master binds null, and a comparison with null matches no row, so
            // the detail opens empty instead of showing everything.
            TnField* f = m_mestre->nClientDataSet().Active() ? m_mestre->nClientDataSet().FindField(m_camposMestre.at(i)) : nullptr;
            params.set(QStringLiteral("pRukMestre%1").arg(i), f && !m_mestre->nClientDataSet().IsEmpty() ? f->AsVariant() : QVariant());
        }
    }
    // Connection-wide parameters (":CODIGOBEM") are read by name; a name nobody published is null.
    const ParsedSql parsed = parseNamedPlaceholders(sql);
    for (const QString& nome : parsed.distinctNames) {
        // These were filled from the master above, and the parser returns names in upper case;
        // reading them from the session would overwrite the master's key.
        if (nome.startsWith(QLatin1String("PRUKMESTRE")))
            continue;
        params.set(nome, sessao().ParametroSQL(nome));
    }
    return sql;
}

void TnDMClientDataSet::Abrir() {
    if (m_def.sql.isEmpty())
        throw nException(QStringLiteral("O módulo %1 não tem comando SQL na definição.").arg(nomeClasse()));
    // The provider is built on the first opening and kept for later ones. A definition without a
    // write table gets none.
    if (!m_provider && PegarTipoObjeto() != 2) {
        const QString tabela = m_def.tabelaGravacao();
        if (!tabela.isEmpty()) {
            m_provider = new TnProvider(conexao(), tabela, camposChave().join(u';'), this);
            m_provider->setObjectName(QStringLiteral("nDataSetProvider"));
            m_provider->SetOnLine(m_def.onLine);
            // Like the dataset hooks, these look up the handler at the moment of the call, so it
            // may be assigned after opening.
            m_provider->BeforeUpdateRecord = [this](TnClientDataSet& d, TnUpdateKind k, bool& aplicado) {
                if (eventos.ProviderBeforeUpdateRecord)
                    eventos.ProviderBeforeUpdateRecord(d, k, aplicado);
            };
            m_provider->AfterUpdateRecord = [this](TnClientDataSet& d, TnUpdateKind k) {
                if (eventos.ProviderAfterUpdateRecord)
                    eventos.ProviderAfterUpdateRecord(d, k);
            };
            m_provider->OnUpdateError = [this](TnClientDataSet& d, const nException& e, TnUpdateKind k, TnUpdateResponse& r) {
                if (eventos.ProviderUpdateError)
                    eventos.ProviderUpdateError(d, e, k, r);
            };
            m_cds->SetProvider(m_provider);
        }
    }
    SqlParams params;
    const QString sql = sqlAberto(params);
    // A detail passes 0 instead of the packet size of its definition. Without a packet key of its
    // own, the definition falls back on the primary key.
    m_cds->SetPacote(m_mestre ? 0 : m_def.pacoteRegistros, m_def.pacoteChave.isEmpty() ? ChavePrimaria() : m_def.pacoteChave);
    m_cds->AbrirSQL(conexao(), sql, params);
    // An online module keeps no change log, even when its definition asks for one.
    m_cds->SetLogChanges(m_def.logChanges && !m_def.onLine);
    ConfigurarTabela(m_cds);
    // Needed again after AbrirSQL, because ConfigurarTabela has just run and may have touched the
    // fields.
    configurarCampos();
}

void TnDMClientDataSet::Fechar() { m_cds->Close(); }

void TnDMClientDataSet::Refresh() {
    TnDMDataSet::Refresh();
    if (!m_cds->Active())
        return;
    // The key of the current row is taken before reopening, which replaces the rows, so that the
    // cursor can return to it.
    const QStringList chave = camposChave();
    QVariantList valores;
    bool temChave = !m_cds->IsEmpty() && !chave.isEmpty();
    for (const QString& c : chave) {
        TnField* f = m_cds->FindField(c);
        // One missing key field gives up the search: a partial key could land on a different row.
        temChave = temChave && f;
        valores << (f ? f->AsVariant() : QVariant());
    }
    m_cds->DisableControls();
    try {
        Abrir();
        // If the row no longer exists, Locate finds nothing and the refresh still succeeds.
        if (temChave)
            m_cds->Locate(chave.join(u';'), valores);
    } catch (...) {
        // Each DisableControls needs its EnableControls, also when reopening fails, or the screen
        // would stay frozen.
        m_cds->EnableControls();
        throw;
    }
    m_cds->EnableControls();
    if (eventos.AfterRefresh)
        eventos.AfterRefresh(*m_cds);
}

// ---------------------------------------------------------------------------------------------
void TnDMClientDataSet::aplicarDefinicoes() {
    for (int i = 0; i < m_cds->FieldCount(); ++i) {
        TnField& f = m_cds->Fields(i);
        const TnDefinicao* d = m_def.find(f.FieldName());
        // The pointer leads into m_def, and the later steps read it back through definicao(). It
        // is null for a field without a definition.
        f.setDefinicao(d);
        // Set for every field, defined or not, because an expression elsewhere may read a field
        // that has no definition.
        f.OnChange = [this](TnField& campo) { campoMudou(campo); };
        // A field its definition does not caption is shown by the shared caption of its name, not as a column.
        const QString label = d && !d->label.isEmpty() ? d->label : nRotulos::DoNome(f.FieldName());
        if (!label.isEmpty())
            f.SetDisplayLabel(label);
        if (!d)
            continue;
        f.SetVisible(d->visivel);
        f.SetRequired(d->requerido);
        // A field disabled by its definition is simply read-only here; there is no separate
        // disabled state.
        f.SetReadOnly(d->somenteLeitura || !d->habilitado);
        if (d->largura > 0)
            f.SetDisplayWidth(d->largura);
        if (!d->formatoExibicao.isEmpty())
            f.SetDisplayFormat(d->formatoExibicao);
        if (!d->formatoEdicao.isEmpty())
            f.SetEditFormat(d->formatoEdicao);
        f.SetValidChars(d->caracteresValidos);
        f.SetUpperCase(d->maiusculas);
        f.SetDefaultValue(d->valorPadrao);
    }
}

void TnDMClientDataSet::configurarCampos() {
    if (!m_cds->Active())
        return;
    const QStringList chave = camposChave();
    // The key is locked only while an existing row is edited; on insertion it can still be typed.
    const bool travarChave = !m_def.podeAlterarChave && m_cds->State() == TnDataSetState::dsEdit;
    for (int i = 0; i < m_cds->FieldCount(); ++i) {
        TnField& f = m_cds->Fields(i);
        // The basic state is restored on every pass because AvaliarExpressoes can only switch a
        // field to read-only. Without this reset, a field disabled once would stay disabled after
        // its condition changed.
        if (const TnDefinicao* d = f.definicao())
            f.SetReadOnly(d->somenteLeitura || !d->habilitado || (travarChave && chave.contains(f.FieldName().toUpper())));
    }
    // Expressions come after the reset and before ConfigurarCampo, so ConfigurarCampo is called
    // with their result already in the fields.
    AvaliarExpressoes();
    for (int i = 0; i < m_cds->FieldCount(); ++i)
        ConfigurarCampo(m_cds->Fields(i));
}

std::optional<QVariant> TnDMClientDataSet::valorNome(const QString& nome) const {
    // A null field still returns a value, a null one; nullopt means that no field has that name.
    if (TnField* f = m_cds->FindField(nome))
        return f->AsVariant();
    return std::nullopt;
}

void TnDMClientDataSet::AvaliarExpressoes() {
    // A value written below fires OnChange, which leads back to campoMudou; the flag stops a
    // second evaluation inside the first.
    if (!m_cds->Active() || m_avaliando)
        return;
    m_avaliando = true;
    try {
        // Names are read from the live fields, so an expression sees what earlier fields in this
        // pass have just received.
        const auto resolver = [this](const QString& nome) { return valorNome(nome); };
        const bool editando = m_cds->IsEditing();
        for (int i = 0; i < m_cds->FieldCount(); ++i) {
            TnField& f = m_cds->Fields(i);
            const TnDefinicao* d = f.definicao();
            if (!d || !d->TemExpressao())
                continue;
            // Values are computed only while the row is being edited, so scrolling through records
            // does not alter them. Enabling and requiring are evaluated in any state.
            if (editando && !d->expressaoValor.isEmpty() && !f.ReadOnly()) {
                // A value expression follows the fields it reads; what the person types into the
                // field itself stands until one of them changes (unless the value is forced).
                const TnExpressao& e = expressao(d->expressaoValor);
                // With TOTAL computed from QTDE and PRECO, a change of QTDE recomputes it, while a
                // figure typed into TOTAL stands. When no field change is behind the pass, as
                // after a scroll, m_campoMudou is empty and only forced values are computed.
                const bool segue = d->valorForcado
                                   || (!m_campoMudou.isEmpty() && m_campoMudou != f.FieldName().toUpper() && e.Nomes().contains(m_campoMudou));
                if (segue) {
                    const QVariant v = e.Avaliar(resolver);
                    // Writing an equal value would fire the change handlers again for nothing.
                    if (!TnExpressao::Iguais(v, f.AsVariant()))
                        f.SetAsVariant(v);
                }
            }
            // Evaluated after the value expression, so clearing wins when both apply. It goes
            // through gravarInterno and so empties a read-only field too.
            if (editando && !d->expressaoLimpar.isEmpty() && !f.IsNull() && expressao(d->expressaoLimpar).AvaliarLogico(resolver))
                gravarInterno(f, QVariant());
            // A condition that holds does not enable the field by itself: it leaves the state that
            // configurarCampos set from the definition and the key lock.
            if (!d->expressaoHabilitado.isEmpty() && !expressao(d->expressaoHabilitado).AvaliarLogico(resolver))
                f.SetReadOnly(true);
            // Unlike the enabling expression, this one sets the state both ways and replaces the
            // fixed required setting of the definition.
            if (!d->expressaoRequerido.isEmpty())
                f.SetRequired(expressao(d->expressaoRequerido).AvaliarLogico(resolver));
        }
    } catch (...) {
        // Left raised after an error, the flag would turn off every later evaluation of this
        // module.
        m_avaliando = false;
        throw;
    }
    m_avaliando = false;
}

void TnDMClientDataSet::campoMudou(TnField& f) {
    if (m_sincronizando)
        return;
    // The field's own handler runs first, even for a value written by an expression, so the
    // expressions then see what it changed.
    const auto it = m_change.constFind(f.FieldName().toUpper());
    if (it != m_change.constEnd() && *it)
        (*it)(f);
    if (!m_avaliando) {
        // Set only after the handler: a handler that writes another field comes back through here,
        // and that inner call sets and clears the same name.
        m_campoMudou = f.FieldName().toUpper();
        try {
            configurarCampos();
        } catch (...) {
            // A name left behind would make the next pass, such as one after a scroll, recompute
            // values as if this field had just changed.
            m_campoMudou.clear();
            throw;
        }
        m_campoMudou.clear();
    }
}

void TnDMClientDataSet::CampoEntrar(const QString& campo) {
    TnField& f = m_cds->FieldByName(campo);
    const auto it = m_enter.constFind(f.FieldName().toUpper());
    if (it != m_enter.constEnd() && *it)
        (*it)(f);
}

void TnDMClientDataSet::CampoSair(const QString& campo) {
    TnField& f = m_cds->FieldByName(campo);
    const auto it = m_exit.constFind(f.FieldName().toUpper());
    if (it != m_exit.constEnd() && *it)
        (*it)(f);
}

void TnDMClientDataSet::novoRegistro() {
    {
        // Defaults are not changes the person made: no change handlers for them.
        const Bandeira semEventos(m_sincronizando);
        for (int i = 0; i < m_cds->FieldCount(); ++i) {
            TnField& f = m_cds->Fields(i);
            // Only fields that are columns of the row take defaults; calculated and lookup fields
            // are passed over.
            if (f.FieldKind() != TnFieldKind::Data)
                continue;
            if (const TnDefinicao* d = f.definicao(); d && d->valorPadrao.isValid() && !d->valorPadrao.isNull())
                gravarInterno(f, d->valorPadrao);
        }
        // A new row belongs to the session's active company; a new company is numbered by its register.
        const int empresa = sessao().codigoEmpresaAtiva();
        TnField* f = empresa > 0 ? m_cds->FindField(QStringLiteral("CODIGOEMPRESA")) : nullptr;
        if (f && f->FieldKind() == TnFieldKind::Data && f->IsNull()
            && m_def.tabelaGravacao().compare(QLatin1String("EMPRESA"), Qt::CaseInsensitive) != 0)
            gravarInterno(*f, empresa);
    }
    // A detail's new row takes its master's key.
    if (m_mestre && m_mestre->nClientDataSet().Active() && !m_mestre->nClientDataSet().IsEmpty())
        for (int i = 0; i < m_camposDetalhe.size() && i < m_camposMestre.size(); ++i)
            if (TnField* f = m_cds->FindField(m_camposDetalhe.at(i)))
                gravarInterno(*f, m_mestre->nClientDataSet().FieldByName(m_camposMestre.at(i)).AsVariant());
    // Runs last, when defaults, company and master key are in the row. The master key is written
    // after the other two and replaces whatever they put in the same field.
    ConfigurarAutoValor();
}

// ---------------------------------------------------------------------------------------------
void TnDMClientDataSet::preencherChavesGeradas() {
    // Codes are taken when the row is posted, not when it is begun, so an insertion that is
    // cancelled uses none up here.
    if (m_cds->State() != TnDataSetState::dsInsert)
        return;
    const QStringList chave = camposChave();
    for (int i = 0; i < m_cds->FieldCount(); ++i) {
        TnField& f = m_cds->Fields(i);
        const TnDefinicao* d = f.definicao();
        // A value already present is kept, whether it was typed, copied from the master or set by
        // a default.
        if (!d || !f.IsNull() || f.FieldKind() != TnFieldKind::Data)
            continue;
        // A generator takes precedence over auto-increment when a definition has both.
        if (!d->gerador.isEmpty()) {
            gravarInterno(f, QVariant::fromValue<qlonglong>(conexao().PegarProximaSequence(d->gerador)));
        } else if (d->autoIncremento) {
            // Next code among the rows that share the rest of the key (the company, as a rule).
            SqlParams p;
            QStringList cond;
            for (const QString& c : chave) {
                // For the key CODIGOEMPRESA;CODIGOITEM and the field CODIGOITEM the condition is
                // "CODIGOEMPRESA = :pCODIGOEMPRESA", so each company counts its own items.
                if (c == f.FieldName().toUpper() || !m_cds->FindField(c))
                    continue;
                cond << QStringLiteral("%1 = :p%1").arg(c);
                p.set(QStringLiteral("p") + c, m_cds->FieldByName(c).AsVariant());
            }
            // Without a maximum in the definition the limit is passed as 0.
            const qint64 limite = d->maximo.isNull() ? 0 : d->maximo.toLongLong();
            gravarInterno(f, QVariant::fromValue<qlonglong>(conexao().PegarProximoCodigo(m_def.tabelaGravacao(), f.FieldName(),
                                                                                         cond.join(QStringLiteral(" AND ")), limite, 1, p)));
        }
    }
}

void TnDMClientDataSet::verificarCampos() {
    // The first field that fails ends the check, in dataset order; EnField carries the field along
    // with the message.
    for (int i = 0; i < m_cds->FieldCount(); ++i) {
        TnField& f = m_cds->Fields(i);
        if (f.FieldKind() != TnFieldKind::Data)
            continue;
        const QVariant v = f.AsVariant();
        if (f.Required() && vazio(v))
            throw EnField(&f, QStringLiteral("O campo %1 deve ser informado.").arg(rotulo(f)));
        const TnDefinicao* d = f.definicao();
        // From here on the field has a value: an optional field left null passes the range and
        // length checks.
        if (!d || v.isNull())
            continue;
        if (d->TemFaixa() && f.IsNumeric() && !d->DentroDaFaixa(f.AsFloat()))
            throw EnField(&f, d->mensagemFaixa.isEmpty() ? QStringLiteral("Valor inválido para o campo %1.").arg(rotulo(f)) : d->mensagemFaixa);
        // A size of 0 means that there is no limit. The length counts UTF-16 units, not bytes.
        if (d->tamanho > 0 && (f.DataType() == TnFieldType::String || f.DataType() == TnFieldType::Memo) && f.AsString().size() > d->tamanho)
            throw EnField(&f, QStringLiteral("O campo %1 aceita no máximo %2 caracteres.").arg(rotulo(f)).arg(d->tamanho));
    }
}

void TnDMClientDataSet::verificarConsultas() {
    for (int i = 0; i < m_cds->FieldCount(); ++i) {
        TnField& f = m_cds->Fields(i);
        const TnDefinicao* d = f.definicao();
        if (f.FieldKind() != TnFieldKind::Data || !d || !d->lookup.Ativo() || f.IsNull())
            continue;
        const QString nome = f.FieldName().toUpper();
        auto it = m_consultas.find(nome);
        // How a field is checked is worked out once and kept, also when the answer is that it
        // cannot be checked, so the lookup module is not created again on each post.
        if (it == m_consultas.end()) {
            std::optional<ConsultaCampo> c;
            // Created only to read the write table from its definition, then destroyed at the end
            // of this block. A class that is not registered leaves the pointer null and the field
            // unchecked.
            std::unique_ptr<TnDM> criado(nClasseRegistrada(d->lookup.modulo) ? CriarDMNovo(d->lookup.modulo) : nullptr);
            const auto* modulo = qobject_cast<TnDMClientDataSet*>(criado.get());
            const QString tabela = modulo ? modulo->Definicao().tabelaGravacao() : QString();
            // A register's own code (its lookup is its own table) names the row being written.
            if (!tabela.isEmpty() && tabela != m_def.tabelaGravacao() && conexao().tableExists(tabela)) {
                const QStringList colunas = conexao().tableColumns(tabela);
                ConsultaCampo cc{tabela, {}, {}};
                const QStringList chaves = d->lookup.ListaChaves(), locais = d->lookup.ListaCamposLocais();
                // Key columns and local fields pair by position. If the counts differ, or a column
                // or field does not exist, the entry stays empty and the field is skipped from
                // then on.
                bool ok = chaves.size() == locais.size();
                for (int k = 0; ok && k < chaves.size(); ++k) {
                    ok = colunas.contains(chaves.at(k).trimmed().toUpper()) && m_cds->FindField(locais.at(k).trimmed());
                    cc.colunas << chaves.at(k).trimmed().toUpper();
                    cc.locais << locais.at(k).trimmed();
                }
                if (ok)
                    c = cc;
            }
            it = m_consultas.insert(nome, c);
        }
        if (!*it)
            continue;
        const ConsultaCampo& c = **it;
        SqlParams p;
        QStringList cond;
        bool completo = true;
        for (int k = 0; k < c.colunas.size(); ++k) {
            // All parts of the lookup key are compared, not just this field: CODIGOEMPRESA and
            // CODIGOITEM give "CODIGOEMPRESA = :pChave0 AND CODIGOITEM = :pChave1".
            const QVariant v = m_cds->FieldByName(c.locais.at(k)).AsVariant();
            if (v.isNull()) {
                completo = false;  // the required check speaks for a missing part of the key
                break;
            }
            cond << QStringLiteral("%1 = :pChave%2").arg(c.colunas.at(k)).arg(k);
            p.set(QStringLiteral("pChave%1").arg(k), v);
        }
        if (completo && !conexao().PegarTemRegistro(c.tabela, {}, cond.join(QStringLiteral(" AND ")), p))
            throw EnField(&f, QStringLiteral("Valor não cadastrado para o campo %1: \"%2\".").arg(rotulo(f), f.AsString()));
    }
}

void TnDMClientDataSet::antesDeGravar() {
    if (m_sincronizando)
        return;
    // The order matters: generated keys are filled first, or the required check would refuse them
    // as empty. The lookup check follows the field checks because it costs a query per field, and
    // the BeforePost handler runs last, with the keys already in the row.
    preencherChavesGeradas();
    verificarCampos();
    if (m_verificarConsultas)
        verificarConsultas();
    ValidarDado();
    if (eventos.BeforePost)
        eventos.BeforePost(*m_cds);
}

// ---------------------------------------------------------------------------------------------
bool TnDMClientDataSet::IsSugerir(const QString& campo) const {
    Q_UNUSED(campo);
    return !m_importacao;
}

void TnDMClientDataSet::SetForm(TnFrmCadastro* form) {
    m_form = form;
    if (form)
        form->modulo = this;
}

bool TnDMClientDataSet::GetFormInsercao() const { return m_form && m_cds->Active() && m_cds->State() == TnDataSetState::dsInsert; }

void TnDMClientDataSet::AddInfoDetalhe(const QString& classe, const QString& camposMestre, const QString& camposDetalhe, const QString& titulo) {
    m_infoDetalhes.append({classe, camposMestre, camposDetalhe, titulo});
}

void TnDMClientDataSet::SetMestre(TnDMClientDataSet* mestre, const QString& camposMestre, const QString& camposDetalhe) {
    // A module hangs under one master at a time; left in the old list, it would be reopened when
    // the old master scrolls. A null master only detaches it.
    if (m_mestre)
        m_mestre->m_detalhes.removeAll(this);
    m_mestre = mestre;
    m_camposMestre = lista(camposMestre);
    // Without names of its own the detail uses the master's. The two lists pair by position: the
    // first master field feeds the first detail field.
    m_camposDetalhe = lista(camposDetalhe.isEmpty() ? camposMestre : camposDetalhe);
    if (mestre)
        mestre->m_detalhes.append(this);
}

TnDMClientDataSet* TnDMClientDataSet::CriarDetalhe(const QString& classe, const QString& camposLigacao) {
    auto* d = qobject_cast<TnDMClientDataSet*>(CriarDMNovo(classe, nullptr, this));
    if (!d)
        throw nException(QStringLiteral("A classe \"%1\" não é um cadastro.").arg(classe));
    // Linked before opening, because sqlAberto takes the master condition from this link; opened
    // earlier, the detail would read the rows of every master.
    d->SetMestre(this, camposLigacao, camposLigacao);
    if (Aberto())
        d->Abrir();
    return d;
}

QList<TnDMClientDataSet*> TnDMClientDataSet::Detalhes() const {
    QList<TnDMClientDataSet*> l;
    for (const auto& d : m_detalhes)
        if (d)
            l << d.data();
    return l;
}

QVariant TnDMClientDataSet::EdFindValueDataSetLookup(const QString& campoChave, const QString& campoResultado) {
    const TnDefinicao* def = m_def.find(campoChave);
    if (!def || !def->lookup.Ativo())
        throw nException(QStringLiteral("O campo %1 não tem consulta associada.").arg(campoChave));
    auto* modulo = qobject_cast<TnDMClientDataSet*>(PrepararDM(def->lookup.modulo, QStringLiteral("Lookup")));
    if (!modulo)
        return {};
    // The lookup module is opened on the first use and left open, so later searches find its rows
    // already there.
    if (!modulo->Aberto())
        modulo->Abrir();
    const QStringList chaves = def->lookup.ListaChaves();
    const QStringList locais = def->lookup.ListaCamposLocais();
    QVariantList valores;
    for (const QString& c : locais) {
        TnField* f = m_cds->FindField(c);
        // A missing local field gives an invalid value rather than an error, since the key to
        // search for would be incomplete.
        if (!f)
            return {};
        valores << f->AsVariant();
    }
    TnClientDataSet& ds = modulo->nClientDataSet();
    const QVariant v = ds.Lookup(chaves.join(u';'), valores, campoResultado);
    return v;
}

void TnDMClientDataSet::atualizarDetalhes() {
    // Entries gone null are dropped before the walk. Open details are opened again because their
    // query binds the master's current key; closed ones stay closed.
    m_detalhes.removeAll(nullptr);
    for (const auto& d : std::as_const(m_detalhes))
        if (d && d->Aberto())
            d->Abrir();
}

void TnDMClientDataSet::sincronizarPar(bool exclusao) {
    if (m_def.cadCons.isEmpty() || !nClasseRegistrada(m_def.cadCons))
        return;  // a partner that does not exist is tolerated
    auto* par = qobject_cast<TnDMClientDataSet*>(FindGlobalDataModule(m_def.cadCons));
    // Only a partner that is already open gets the row; a closed one reads it from the database
    // when it opens.
    if (!par || par == this || !par->Aberto())
        return;
    // A deletion sends the key saved by BeforeDelete, since the current row is already a different
    // one.
    if (exclusao)
        par->SincroDeletar(m_chaveExcluida, m_valoresExcluidos);
    else
        par->SincroCopiarDados(*m_cds);
}

void TnDMClientDataSet::SincroCopiarDados(TnClientDataSet& origem) {
    const QStringList chave = camposChave();
    QVariantList valores;
    for (const QString& c : chave) {
        TnField* f = origem.FindField(c);
        // Without the whole key on both sides the row could not be matched, so nothing is copied.
        if (!f || !m_cds->FindField(c))
            return;
        valores << f->AsVariant();
    }
    const Bandeira copiando(m_sincronizando);
    try {
        // Among the rows read: a row not read yet is read, changed, from the database when reached.
        if (!chave.isEmpty() && m_cds->Locate(chave.join(u';'), valores, loSomenteLidos))
            m_cds->Edit();
        else
            m_cds->Append();
        for (int i = 0; i < m_cds->FieldCount(); ++i) {
            TnField& f = m_cds->Fields(i);
            if (f.FieldKind() != TnFieldKind::Data)
                continue;
            // Fields are matched by name; a column that the source does not have is left as it is.
            if (TnField* o = origem.FindField(f.FieldName()))
                gravarInterno(f, o->AsVariant());
        }
        m_cds->Post();
    } catch (...) {
        // Cancelling takes the dataset out of editing, so a failed copy does not leave a
        // half-filled row waiting for a post.
        if (m_cds->IsEditing())
            m_cds->Cancel();
        throw;
    }
}

void TnDMClientDataSet::SincroDeletar(const QStringList& campos, const QVariantList& chave) {
    // A row that has not been read needs no removal here: it is already gone from the table when
    // the reading reaches its place.
    if (campos.isEmpty() || !m_cds->Locate(campos.join(u';'), chave, loSomenteLidos))
        return;
    const Bandeira excluindo(m_sincronizando);
    m_cds->Delete();
}
