import type { ReactNode } from 'react';
import { TruncatedText } from '../../components/TruncatedText';
import type { Id } from '../../repository/records';

/** What the result browser gives each row of a screen. */
export interface ResultRowProps<T> {
  item: T;
  selected: boolean;
  onSelect: (id: Id) => void;
}

interface RecordRowProps {
  selected: boolean;
  onSelect: () => void;
  avatar: ReactNode;
  title: string;
  line: string;
  /** The chip or badge at the right. */
  aside: ReactNode;
}

/** One result of a record search: a button marked current while its record is shown. */
export function RecordRow({ selected, onSelect, avatar, title, line, aside }: RecordRowProps) {
  return (
    <li>
      <button
        type="button"
        className="record-row"
        aria-current={selected ? 'true' : undefined}
        onClick={onSelect}
      >
        {avatar}
        <span className="record-row__text">
          <TruncatedText as="strong" text={title} />
          <TruncatedText text={line} />
        </span>
        {aside}
      </button>
    </li>
  );
}

/** The state chip of a result: styled active for an active record, muted otherwise. */
export function StateChip({ active, children }: { active: boolean; children: ReactNode }) {
  return <span className={active ? 'crm-state crm-state--active' : 'crm-state crm-state--muted'}>{children}</span>;
}
