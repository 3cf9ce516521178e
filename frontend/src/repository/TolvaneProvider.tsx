import { createContext, useCallback, useContext, useMemo, useState, type ReactNode } from 'react';
import type { TolvaneRepository } from './RepositoryClient';

export interface RepositoryContextValue {
  repository: TolvaneRepository;
  /** Rises by one on every `refresh`; loads that list it re-run after each write. */
  revision: number;
  refresh: () => void;
}

const RepositoryContext = createContext<RepositoryContextValue | null>(null);

interface TolvaneProviderProps {
  repository: TolvaneRepository;
  children: ReactNode;
}

/** Holds the page's one repository and the revision counter through which screens reload after a write. */
export function TolvaneProvider({ repository, children }: TolvaneProviderProps) {
  const [revision, setRevision] = useState(0);
  const refresh = useCallback(() => setRevision((current) => current + 1), []);
  const value = useMemo(() => ({ repository, revision, refresh }), [repository, revision, refresh]);
  return <RepositoryContext.Provider value={value}>{children}</RepositoryContext.Provider>;
}

export function useRepository(): RepositoryContextValue {
  const value = useContext(RepositoryContext);
  if (value === null) throw new Error('Tolvane features must be rendered inside TolvaneProvider.');
  return value;
}
