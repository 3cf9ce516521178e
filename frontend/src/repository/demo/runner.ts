import type { TolvaneRepository } from '../RepositoryClient';
import { frozenCopy } from './objects';
import type { DemoStore } from './store';

/**
 * How an operation runs: at once, in full, answering a frozen copy that the
 * caller cannot change. A write runs as one store transaction, so a failure
 * leaves the store as it was. Only the promise is asynchronous.
 */
export interface DemoRunner {
  read<T>(run: (store: DemoStore) => T): Promise<T>;
  write<T>(run: (store: DemoStore) => T): Promise<T>;
}

export function demoRunner(store: DemoStore): DemoRunner {
  const settle = <T>(run: () => T): Promise<T> => {
    try {
      return Promise.resolve(frozenCopy(run()));
    } catch (failure) {
      return Promise.reject(failure);
    }
  };
  return {
    read: (run) => settle(() => run(store)),
    write: (run) => settle(() => store.transaction(() => run(store))),
  };
}

/** The operations of one group, typed by the repository the screens use. */
export type DemoOperations<K extends keyof TolvaneRepository> = Pick<TolvaneRepository, K>;
