#pragma once
// Number, text, date and classification helpers that the business rules call by name.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

// ---- Numbers ----

// Half away from zero, decided on the shortest decimal text of the value, so that 2.675 gives 2.68 and
// 1.005 gives 1.01 although neither is exact in binary. Money is rounded here and nowhere else.
double RoundValor(double valor, int decimais = 2);
// Halves to even (2.665 -> 2.66, 2.675 -> 2.68), for the rules that name it.
double RoundHalfEven(double valor, int decimais);
// Cuts towards zero, with the same decimal reading as RoundValor (0.29 stays 0.29).
double TruncateValor(double valor, int decimais);
// a / b, and 0 when b is 0.
double Dividir(double a, double b);

// ---- Dates ----

struct PeriodoData {
    QDate DataInicial;
    QDate DataFinal;
};

// One period per month from `inicial` to `final`; the first and last month are cut by the dates. Only
// kind 3 (monthly) exists; any other kind throws. An empty list when final is before inicial.
std::vector<PeriodoData> GerarDataPeriodo(const QDate& inicial, const QDate& final, int tipo = 3);
// Whole months from the earlier date to the later one (never negative): the largest n for which
// IncMes(earlier, n) is not after the later date. 31/01 to 29/02 is one month, 15/01 to 14/02 none.
int MonthsBetween(const QDate& a, const QDate& b);
QDate InicioDoMes(const QDate& data);
QDate FimDoMes(const QDate& data);
// Adds n months (n may be negative), the day clamped to the month's last (31/01 + 1 -> 28 or 29/02).
QDate IncMes(const QDate& data, int meses);

// ---- Formatting ----

// Number patterns in the run-time library's style with Brazilian separators: '0' a digit always
// shown, '#' a digit shown when significant, ',' anywhere in the integer part turns on thousands
// dots, '.' the decimal comma. "#,##0.00" 1234.5 -> "1.234,50"; "###,###,###.00" 0.5 -> ",50";
// "000" 7 -> "007". Rounds half away from zero. Sections split by ';' are not supported.
QString FormatFloat(const QString& padrao, double valor);
// Date patterns, letters without case: d/dd, m/mm (minutes right after hh), yy/yyyy, hh, nn, ss; any
// other character is copied. "dd/mm/yyyy", "ddmmyyyy", "yyyymmdd", "MM/YYYY", "ddmmyyyyhhmmss".
// An invalid date gives an empty text.
QString FormatarData(const QDateTime& data, const QString& padrao);
QString FormatarData(const QDate& data, const QString& padrao);
// Shortest general form (at most 15 significant digits) with a decimal comma: 1234.5 -> "1234,5".
QString FloatToStr(double valor);

// ---- Text ----

// Fills on the left (right) up to n characters; a longer text is returned unchanged.
QString PreencherEsquerda(const QString& texto, int n, QChar ch = QLatin1Char(' '));
QString PreencherDireita(const QString& texto, int n, QChar ch = QLatin1Char(' '));
// Splits at the separator; an empty text gives an empty list, empty parts are kept.
QStringList StrToStrArray(const QString& texto, const QString& separador);
// First letter of each word upper case, the rest lower case ("JOÃO DA SILVA" -> "João Da Silva").
QString Capitalize(const QString& texto);
int ContarQtdeChar(const QString& texto, QChar ch);

// ---- Conversions ----
// The text is trimmed. Numbers take a decimal comma, or a decimal point when there is no comma;
// thousands separators are not accepted. Dates are "dd/mm/yyyy" (also d/m/yyyy and two-digit
// years), "ddmmyyyy" or ISO "yyyy-mm-dd", optionally followed by a time.
bool TentarStrToInt64(const QString& texto, qint64& valor);
bool TentarStrToFloat(const QString& texto, double& valor);
bool TentarStrToDate(const QString& texto, QDate& valor);

int StrToIntDef(const QString& texto, int padrao = 0);
qint64 StrToInt64Def(const QString& texto, qint64 padrao = 0);
double StrToFloatDef(const QString& texto, double padrao = 0);
QDate StrToDateDef(const QString& texto, const QDate& padrao = {});

// Conversion errors of the run-time library: "'abc' não é um valor inteiro válido".
int StrToIntOuErro(const QString& texto);
qint64 StrToInt64OuErro(const QString& texto);
double StrToFloatOuErro(const QString& texto);
QDate StrToDateOuErro(const QString& texto);

// ---- Classifications of the charts ("1.01.001") ----

// Number of levels; an empty text has none.
int QtdNiveis(const QString& classificacao);
// The classification one level up; empty above the top level.
QString RetirarUltimoNivelClassificacao(const QString& classificacao);
// Shapes a classification to a mask such as "9.99.999". A text with dots is taken level by level,
// each level's digits put on the right of its mask level and filled with zeros on the left ("2.5" ->
// "2.05"); a level longer than its mask level keeps its leading digits, and levels beyond the mask
// are dropped, so a mask that cannot hold a level changes the level's value. A text without dots
// fills the mask's digit places from the left ("205001" -> "2.05.001", "205" -> "2.05").
QString FormatarClassificacao(const QString& mascara, const QString& texto);
// The edit text after a key was released in a classification edit (virtual key codes: digits 48-57
// and 96-105; separators 110, 188, 190, 194). The text is laid out again over the mask: a full level
// moves on to the next one, a separator closes the level, filling it with zeros on the left; other
// characters and digits beyond the mask are dropped. After a digit that fills a level, the dot of
// the next level is added.
QString ControlarDigitoClassificacao(int tecla, const QString& texto, const QString& mascara);
// A mask of '9' and '.', at most 30 characters, with no empty level.
bool ValidarMascaraPlanoContas(const QString& mascara);
