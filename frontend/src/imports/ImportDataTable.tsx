interface ImportDataTableProps {
  caption: string;
  rowHeading: string;
  columns: readonly string[];
  rows: ReadonlyArray<{ row: number; cells: readonly string[] }>;
}

// 48 px for the row number, then 140 px a column, never under 720 px.
const tableWidth = (columns: number) => Math.max(720, 48 + 140 * columns);

/** The first rows of the file or of the records to send; an empty cell reads "Empty". */
export function ImportDataTable({ caption, rowHeading, columns, rows }: ImportDataTableProps) {
  return (
    <div className="import-table-scroll" tabIndex={0} role="group" aria-label={caption}>
      <table className="import-data-table" style={{ minWidth: tableWidth(columns.length) }}>
        <caption className="sr-only">{caption}</caption>
        <thead>
          <tr>
            <th scope="col">{rowHeading}</th>
            {columns.map((column) => (
              <th key={column} scope="col">
                {column}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {rows.map(({ row, cells }) => (
            <tr key={row}>
              <th scope="row">{row}</th>
              {cells.map((cell, index) => (
                <td key={columns[index]}>{cell === '' ? <span className="empty-value">Empty</span> : cell}</td>
              ))}
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}
