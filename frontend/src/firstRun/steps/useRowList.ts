import { useState } from 'react';

/**
 * Adding, changing and removing rows of a setup list by their keys. A row the
 * owner adds takes the focus (`addedKey`), so typing can start at once.
 */
export function useRowList<Row extends { key: string }>(rows: Row[], onChange: (rows: Row[]) => void, newRow: () => Row) {
  const [addedKey, setAddedKey] = useState<string>();
  return {
    addedKey,
    add() {
      const row = newRow();
      setAddedKey(row.key);
      onChange([...rows, row]);
    },
    replace(changed: Row) {
      onChange(rows.map((row) => (row.key === changed.key ? changed : row)));
    },
    remove(key: string) {
      onChange(rows.filter((row) => row.key !== key));
    },
  };
}
