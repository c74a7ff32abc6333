/*
 * Creates, numbers, recycles and totals the entries of a group. NovoLancamento takes each entry
 * from the factory, from the delivered ones or from new memory; LimparEntregues empties the group
 * between batches while the numbering goes on, and Limpar restarts it.
 */
#include "base/Lancamento.h"

#include "core/Exceptions.h"
#include "core/Valores.h"

#include <cmath>

TGrupoLancamento::TGrupoLancamento(Fabrica fabrica) : m_fabrica(std::move(fabrica)) {}

TnRukLancamento& TGrupoLancamento::NovoLancamento() {
    // With a factory nothing is recycled, since the reused objects are plain entries and not the
    // factory's class.
    if (m_fabrica) {
        m_itens.push_back(m_fabrica());
    } else if (!m_livres.empty()) {
        m_itens.push_back(std::move(m_livres.back()));
        m_livres.pop_back();
    } else {
        m_itens.push_back(std::make_unique<TnRukLancamento>());
    }
    TnRukLancamento& l = *m_itens.back();
    l.Numero = ++m_ultimoNumero;
    return l;
}

void TGrupoLancamento::LimparEntregues() {
    if (m_fabrica) {
        m_itens.clear();
        return;
    }
    static const TnRukLancamento vazio;
    for (auto& l : m_itens) {
        // As a new entry, but the lists keep their room.
        QList<TRateioLancamento> rateios = std::move(l->Rateios);
        QList<TBemRelacionado> bens = std::move(l->BensRelac);
        rateios.clear();
        bens.clear();
        *l = vazio;
        l->Rateios = std::move(rateios);
        l->BensRelac = std::move(bens);
        m_livres.push_back(std::move(l));
    }
    m_itens.clear();
}

void TGrupoLancamento::Limpar() {
    m_itens.clear();
    m_ultimoNumero = 0;
}

void TGrupoLancamento::Truncar(int quantidade) {
    if (quantidade < 0)
        quantidade = 0;
    if (std::size_t(quantidade) < m_itens.size())
        m_itens.resize(std::size_t(quantidade));
    // Numbering resumes after the last entry kept: cutting 1 to 5 down to three makes the next one
    // 4.
    m_ultimoNumero = m_itens.empty() ? 0 : m_itens.back()->Numero;
}

qint64 TGrupoLancamento::TotalDebitoCentavos() const {
    qint64 t = 0;
    // A two-sided entry counts in both totals, a one-sided one only in its own.
    for (const auto& l : m_itens)
        if (l->ContaDebito != 0)
            t += Centavos(l->Valor);
    return t;
}

qint64 TGrupoLancamento::TotalCreditoCentavos() const {
    qint64 t = 0;
    for (const auto& l : m_itens)
        if (l->ContaCredito != 0)
            t += Centavos(l->Valor);
    return t;
}

void TGrupoLancamento::VerificarDiferenca() const {
    if (PossuiDiferenca())
        throw nException(QStringLiteral("O grupo de lançamentos apresenta diferenças contábeis (débitos %1, créditos %2), gravação cancelada!")
                             .arg(QString::number(double(TotalDebitoCentavos()) / 100, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')),
                                  QString::number(double(TotalCreditoCentavos()) / 100, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','))));
}
