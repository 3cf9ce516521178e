import { Search } from 'lucide-react';
import type { InputHTMLAttributes, ReactNode } from 'react';

interface SearchBoxProps extends Omit<InputHTMLAttributes<HTMLInputElement>, 'type' | 'className'> {
  /** Drawn inside the box after the field, such as a key hint. */
  trailing?: ReactNode;
}

/** A search field with its magnifier in one bordered box; the field is named by its `aria-label`. */
export function SearchBox({ trailing, ...field }: SearchBoxProps) {
  return (
    <label className="search-box">
      <Search size={15} aria-hidden="true" />
      <input type="search" {...field} />
      {trailing}
    </label>
  );
}
