import { formatShortDate, titleCaseCode } from '../helpers/dates';
import { formatCents } from '../helpers/money';
import type { Transaction } from '../repository/records';

/** Payments of the household: date, services, status and total. */
export function ClientTransactions({ transactions }: { transactions: readonly Transaction[] }) {
  if (transactions.length === 0) return <p className="record-panel__empty">No completed transactions are recorded.</p>;
  return (
    <ul className="record-lines">
      {transactions.slice(0, 8).map((transaction) => (
        <li key={transaction.id}>
          <time>{formatShortDate(transaction.completedAt ?? transaction.createdAt)}</time>
          <span>
            {transaction.items
              .filter((item) => item.kind === 'service')
              .map((item) => item.description)
              .join(', ')}
          </span>
          <span className="crm-state">{titleCaseCode(transaction.status)}</span>
          <strong>{formatCents(transaction.totalCents)}</strong>
        </li>
      ))}
    </ul>
  );
}
